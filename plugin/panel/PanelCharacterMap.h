// The panel's display font: which cell of the glyph sheet holds which character.
#pragma once
#include <vector>

namespace PanelCharacterMap {

constexpr int kCellWidth = 10;
constexpr int kCellHeight = 16;
constexpr int kGap = 1;

struct Cell {
    wchar_t character;
    int left, top;
};

// The 113 cells of the sheet, in sheet order (by line, then column).
const std::vector<Cell>& Cells();

}  // namespace PanelCharacterMap
