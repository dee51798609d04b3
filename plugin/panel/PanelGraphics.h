// What the panel draws with; only made when a display exists (SFML reaches the graphics card
// through it, already when a texture is constructed).
#pragma once
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Cursor.hpp>
#include <array>
#include <memory>

#include "panel/BitmapFont.h"
#include "panel/BitmapText.h"
#include "panel/ExternalPanel.h"

struct ExternalPanel::Graphics {
    BitmapFont font;
    std::array<BitmapText, 2> rows;
    sf::Texture panelTexture;
    sf::Sprite panelSprite;
    sf::Cursor handCursor;
    sf::Cursor arrowCursor;
    std::unique_ptr<sf::RenderWindow> renderWindow;
};
