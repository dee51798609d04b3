#include "panel/PanelCharacterMap.h"

#include <string>

namespace PanelCharacterMap {
namespace {

// The sheet is a grid with a horizontal pitch of 12 pixels starting at x 1. Each line names,
// for one cell top, the characters of columns 0 to 9; a middle dot marks an empty column.
constexpr wchar_t kEmpty = L'\u00B7';
constexpr int kPitch = 12;

struct Line {
    int top;
    const wchar_t* columns;
};

const Line kLines[] = {
    {1, L"ABCDEFGHIJ"},    {22, L"KLMNOPQRST"},  {43, L"UVWXYZ0123"},  {64, L"456789 .,+"},
    {85, L"-/_:ÄÖÜabc"},   {106, L"defghijklm"}, {127, L"nopqrstuvw"}, {148, L"xyzäöüß···"},
    {211, L"······«»\"'"}, {295, L"·█░▒€<>?!*"}, {316, L"&()[]·····"}, {335, L"ĄąĆćĘęŃńŚś"},
    {356, L"Źź···Żż·Łł"},  {377, L"········ó·"}, {419, L"····Ó·····"},
};

// The underscore sits three pixels lower than the rest of its line.
constexpr int kUnderscoreDrop = 3;

std::vector<Cell> BuildCells() {
    std::vector<Cell> cells;
    for (const Line& line : kLines) {
        std::wstring columns = line.columns;
        for (std::size_t column = 0; column < columns.size(); ++column) {
            wchar_t character = columns[column];
            if (character == kEmpty) continue;
            int top = line.top + (character == L'_' ? kUnderscoreDrop : 0);
            cells.push_back({character, 1 + kPitch * static_cast<int>(column), top});
        }
    }
    return cells;
}

}  // namespace

const std::vector<Cell>& Cells() {
    static const std::vector<Cell> cells = BuildCells();
    return cells;
}

}  // namespace PanelCharacterMap
