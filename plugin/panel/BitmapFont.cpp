/*
 * Stores each character's cell as a rectangle of the current cell size at its corner, and looks a
 * character up with the fallback character as a second try.
 */
#include "panel/BitmapFont.h"

bool BitmapFont::LoadFromFile(const std::string& path) { return sheet.loadFromFile(path); }

void BitmapFont::DefineCharacter(wchar_t character, sf::Vector2i corner) {
    glyphs[character] = sf::IntRect(corner, characterSize);
}

sf::IntRect BitmapFont::GetCharacterRect(wchar_t character) const {
    auto found = glyphs.find(character);
    if (found == glyphs.end()) found = glyphs.find(fallback);
    if (found == glyphs.end()) return sf::IntRect(0, 0, characterSize.x, 0);
    return found->second;
}
