// Pixel checks shared by the panel tests: the generated pictures and whether a frame shows a
// glyph cell of the sheet.
#pragma once
#include <SFML/Graphics/Image.hpp>
#include <string>

inline std::string GeneratedFile(const char* name) {
    return std::string(WAVORY_BUILD_DIR) + "/sim/plugins/wavory_files/" + name;
}
inline std::string FontSheetPath() { return GeneratedFile("TELVA-2_5x7_alpha.png"); }
inline std::string PanelPicturePath() { return GeneratedFile("TELVARadioPanel.png"); }

// Empty when the frame's 10 × 16 area at (x, y) is black exactly where the sheet's cell at
// (cellLeft, cellTop) has ink and not black elsewhere; otherwise the first difference.
inline std::string CellDifference(const sf::Image& frame, int x, int y, const sf::Image& sheet,
                                  int cellLeft, int cellTop) {
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 10; ++dx) {
            bool ink = sheet.getPixel(cellLeft + dx, cellTop + dy).a > 0;
            sf::Color seen = frame.getPixel(x + dx, y + dy);
            bool black = seen.r == 0 && seen.g == 0 && seen.b == 0;
            if (ink != black)
                return "pixel (" + std::to_string(x + dx) + ", " + std::to_string(y + dy) +
                       ") is " + (black ? "black" : "not black") + " but the cell at (" +
                       std::to_string(cellLeft) + ", " + std::to_string(cellTop) + ") has " +
                       (ink ? "ink" : "no ink") + " there";
        }
    return "";
}

inline bool SameColor(sf::Color a, sf::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
