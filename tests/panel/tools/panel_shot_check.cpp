// Checks a saved panel frame for the whole-system tests.
//   panel_shot_check SHOT SHEET row R TEXT       row R shows TEXT (padded to 20) cell for cell
//   panel_shot_check SHOT SHEET pixel X Y RRGGBB the pixel has that colour
//   panel_shot_check SHOT SHEET not-pixel X Y RRGGBB
// Exit 0 when it holds, 1 with the difference when not, 2 for bad arguments.
#include <SFML/Graphics/Image.hpp>
#include <SFML/System/String.hpp>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "../PanelPixels.h"
#include "panel/PanelCharacterMap.h"
#include "panel/PanelLayout.h"

namespace {

// Prints the reason and yields exit status 1, so each check can hand its result straight back to
// main.
int Fail(const std::string& what) {
    std::fprintf(stderr, "panel_shot_check: %s\n", what.c_str());
    return 1;
}

// Maps each character to its cell and pads the UTF-8 text with spaces to the row length, cutting
// longer text. Each place is compared in turn against its cell, with unmapped characters checked
// against '?'. It stops at the first differing character.
int CheckRow(const sf::Image& shot, const sf::Image& sheet, int row, const std::string& utf8) {
    std::map<wchar_t, PanelCharacterMap::Cell> cells;
    for (const auto& cell : PanelCharacterMap::Cells()) cells[cell.character] = cell;
    std::wstring text = sf::String::fromUtf8(utf8.begin(), utf8.end()).toWideString();
    text.resize(PanelLayout::kRowLength, L' ');
    for (int i = 0; i < PanelLayout::kRowLength; ++i) {
        auto found = cells.find(text[i]);
        if (found == cells.end()) found = cells.find(L'?');
        // Each place steps by cell width plus gap, the spacing the panel draws with.
        int x = PanelLayout::kRowX + i * (PanelCharacterMap::kCellWidth + PanelCharacterMap::kGap);
        std::string difference = CellDifference(shot, x, PanelLayout::kRowY[row], sheet,
                                                found->second.left, found->second.top);
        if (!difference.empty())
            return Fail("row " + std::to_string(row) + ", character " + std::to_string(i) + ": " +
                        difference);
    }
    return 0;
}

int CheckPixel(const sf::Image& shot, int x, int y, const std::string& hex, bool equal) {
    // The text is read as hex: "ff8000" gives r 0xff, g 0x80 and b 0x00, and text that does not
    // parse gives 0, which is black.
    unsigned long rgb = std::strtoul(hex.c_str(), nullptr, 16);
    sf::Color wanted((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    sf::Color seen = shot.getPixel(x, y);
    // equal is true for pixel and false for not-pixel; the check passes when the comparison agrees
    // with it.
    if (SameColor(seen, wanted) == equal) return 0;
    char text[64];
    std::snprintf(text, sizeof text, "%02x%02x%02x", seen.r, seen.g, seen.b);
    return Fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + text +
                (equal ? ", not " : ", expected anything but ") + hex);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(
            stderr, "usage: panel_shot_check SHOT SHEET row R TEXT | pixel|not-pixel X Y RRGGBB\n");
        return 2;
    }
    sf::Image shot, sheet;
    if (!shot.loadFromFile(argv[1])) return Fail(std::string("cannot read ") + argv[1]);
    if (!sheet.loadFromFile(argv[2])) return Fail(std::string("cannot read ") + argv[2]);
    // The shot must be exactly the panel's size so that PanelLayout's coordinates apply to it.
    if (shot.getSize() != sf::Vector2u(PanelLayout::kWidth, PanelLayout::kHeight))
        return Fail("the frame is " + std::to_string(shot.getSize().x) + " x " +
                    std::to_string(shot.getSize().y));
    std::string what = argv[3];
    if (what == "row" && argc == 6)
        return CheckRow(shot, sheet, std::atoi(argv[4]) == 1 ? 1 : 0, argv[5]);
    if ((what == "pixel" || what == "not-pixel") && argc == 7)
        return CheckPixel(shot, std::atoi(argv[4]), std::atoi(argv[5]), argv[6], what == "pixel");
    std::fprintf(stderr, "panel_shot_check: bad arguments\n");
    return 2;
}
