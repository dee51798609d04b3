// The CD changer's status row, built from plain values so it can be checked on its own.
#pragma once
#include <string>

struct CDCStatus {
    int discNumber = 0;
    bool discEntry = false;  // typing a disc number: `typed` holds the digits
    bool trackEntry = false;
    bool timeEntry = false;
    std::string typed;
    bool emptyDisc = false;
    bool loadFailed = false;
    bool trayOpen = false;
    bool loading = false;
    int loadCount = 0;
    int trackNumber = 1;
    int trackCount = 0;
    bool pauseBlink = false;
    bool seeking = false;
    bool errorShown = false;
    bool showRemaining = false;
    int shownMinutes = 0;
    int shownSeconds = 0;
};

namespace CDCDisplay {

// `text` right-aligned in `width` places, filled with `fill`; longer text keeps its last places.
std::wstring AlignRight(const std::wstring& text, std::size_t width, wchar_t fill = L' ');
// The 7 places of a time being typed: " ", minutes padded with "-" to 3, ":", seconds to 2.
std::wstring TimeEntryField(const std::string& typed);
// The 7 places of the time: "-" when remaining, minutes right-aligned in 4, ":", seconds.
std::wstring TimeField(bool remaining, int minutes, int seconds);
// The whole status row (not yet padded to the display's width).
std::wstring StatusRow(const CDCStatus& status);

}  // namespace CDCDisplay
