#include "panel/BitmapText.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>

void BitmapText::draw(sf::RenderTarget& target, sf::RenderStates) const {
    const sf::Texture& sheet = font.GetSheet();
    const sf::IntRect sheetBounds(0, 0, static_cast<int>(sheet.getSize().x),
                                  static_cast<int>(sheet.getSize().y));
    sf::Sprite sprite(sheet);
    sprite.setColor(color);
    float x = static_cast<float>(position.x);
    const float y = static_cast<float>(position.y);
    for (wchar_t character : text.toWideString()) {
        sf::IntRect cell = font.GetCharacterRect(character);
        // Only the part of a cell that lies on the sheet is drawn: a cell defined past the
        // edge of a smaller (or missing) sheet would otherwise smear the sheet's border.
        sf::IntRect visible;
        if (cell.intersects(sheetBounds, visible)) {
            sprite.setTextureRect(visible);
            sprite.setPosition(x + static_cast<float>(visible.left - cell.left),
                               y + static_cast<float>(visible.top - cell.top));
            target.draw(sprite);
        }
        x += static_cast<float>(cell.width + font.GetGap());
    }
}
