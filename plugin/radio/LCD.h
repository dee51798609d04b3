// The radio's two-row display. Writers compose whole rows every tick: they clear a row and
// append text to it with the stream operators; CopyRow cuts or pads a row to its 20 characters.
#pragma once
#include <sstream>
#include <string>

class LCD {
public:
    static constexpr int kRows = 2;
    static constexpr int kColumns = 20;

    // The stream of row 0 or 1 (any other index gives row 1).
    std::wostream& AccessRow(int row);
    void ClearRow(int row);
    void ClearAllRows();
    // Pads the row itself with blanks to 20 characters, then copies its first 20 characters into
    // `destination`, a buffer of 21 characters whose last one is the terminating zero.
    void CopyRow(int row, wchar_t* destination);
    // The row's text as it stands.
    std::wstring GetRowText(int row) const;

private:
    std::wostringstream& Row(int row) { return rows_[row == 0 ? 0 : 1]; }
    std::wostringstream rows_[kRows];
};
