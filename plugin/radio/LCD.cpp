/*
 * Keeps each display row as a wide string stream that writers append to. Clearing resets both the
 * text and the stream's state, and copying pads short rows in place before taking a fixed cut.
 */
#include "radio/LCD.h"

#include <algorithm>

std::wostream& LCD::AccessRow(int row) { return Row(row); }

void LCD::ClearRow(int row) {
    std::wostringstream& stream = Row(row);
    stream.str(std::wstring());
    // Resetting the error flags matters, because a stream left failed would silently drop every
    // later write.
    stream.clear();
}

void LCD::ClearAllRows() {
    for (int row = 0; row < kRows; ++row) ClearRow(row);
}

void LCD::CopyRow(int row, wchar_t* destination) {
    std::wostringstream& stream = Row(row);
    std::wstring text = stream.str();
    if (text.size() < static_cast<std::size_t>(kColumns)) {
        std::wstring blanks(kColumns - text.size(), L' ');
        stream << blanks;
        text += blanks;
    }
    std::copy_n(text.begin(), kColumns, destination);
    destination[kColumns] = L'\0';
}

std::wstring LCD::GetRowText(int row) const { return rows_[row == 0 ? 0 : 1].str(); }
