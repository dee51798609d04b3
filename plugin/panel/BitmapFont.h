// A fixed-cell pixel font: one glyph sheet and the cell of each character on it.
#pragma once
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <map>
#include <string>

class BitmapFont {
public:
    // Loads the whole picture as the sheet; false when it cannot be loaded.
    bool LoadFromFile(const std::string& path);
    // Must come before DefineCharacter, which gives each cell the current size.
    void DefineCharacterSize(sf::Vector2i size) { characterSize = size; }
    void DefineGap(int pixels) { gap = pixels; }
    // Sets or replaces the cell of `character` at `corner`.
    void DefineCharacter(wchar_t character, sf::Vector2i corner);
    // The cell of `character`, else that of the fallback character; when the font lacks that
    // too, an empty cell one character wide, so nothing is drawn but the spacing stays.
    sf::IntRect GetCharacterRect(wchar_t character) const;

    const sf::Texture& GetSheet() const { return sheet; }
    int GetGap() const { return gap; }

private:
    sf::Texture sheet;
    sf::Vector2i characterSize{0, 0};
    std::map<wchar_t, sf::IntRect> glyphs;
    int gap = 0;
    wchar_t fallback = L'?';
};
