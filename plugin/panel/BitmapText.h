// One line of text in a BitmapFont: each character is its cell of the sheet, tinted, with the
// font's gap between cells. No line breaks, clipping or kerning.
#pragma once
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Drawable.hpp>
#include <SFML/System/String.hpp>

#include "panel/BitmapFont.h"

class BitmapText : public sf::Drawable {
public:
    void SetFont(const BitmapFont& newFont) { font = newFont; }
    void SetText(const sf::String& newText) { text = newText; }
    void SetPosition(sf::Vector2i point) { position = point; }

protected:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    BitmapFont font;
    sf::String text;
    sf::Color color = sf::Color::Black;
    sf::Vector2i position{0, 0};
};
