/*
 * Builds the changer's second display row as a wide string from a CDCStatus snapshot, without
 * touching the player. StatusRow writes "CD" and the disc number, or the typed digits. It then
 * writes one state word, or hands over to TrackPart, which adds track/count and a 7-place time
 * field. Every fixed-width field goes through AlignRight, which pads on the left or keeps only the
 * last places.
 */
#include "media/CDCDisplay.h"

#include <string>

namespace CDCDisplay {

namespace {

// Each char becomes one wchar_t unchanged; it is used here only for digit strings.
std::wstring Widen(const std::string& digits) { return {digits.begin(), digits.end()}; }

std::wstring Number(int value, std::size_t width) {
    // Too many digits keep the last places: Number(7, 3) gives "  7", Number(1234, 3) gives "234".
    return AlignRight(Widen(std::to_string(value)), width);
}

std::wstring TrackPart(const CDCStatus& s) {
    std::wstring row =
        s.trackEntry ? AlignRight(Widen(s.typed), 3, L'-') : Number(s.trackNumber, 3);
    row += L"/" + Number(s.trackCount, 3) + L" ";
    // The order sets priority: typed time, then PAUSE, then ERROR, then the clock. PAUSE is held
    // back while winding so the moving time shows.
    if (s.timeEntry)
        row += TimeEntryField(s.typed);
    else if (s.pauseBlink && !s.seeking)
        row += L"  PAUSE";
    else if (s.errorShown)
        row += L"  ERROR";
    else
        row += TimeField(s.showRemaining, s.shownMinutes, s.shownSeconds);
    return row;
}

}  // namespace

std::wstring AlignRight(const std::wstring& text, std::size_t width, wchar_t fill) {
    // Example: AlignRight(L"12345", 3) gives "345". Text exactly `width` long is returned whole.
    if (text.size() >= width) return text.substr(text.size() - width);
    return std::wstring(width - text.size(), fill) + text;
}

std::wstring TimeEntryField(const std::string& typed) {
    // Typed digits fill the five places from the right. For "123", places is "  123": minutes "
    // 1" become "--1", seconds "23" stay, giving " --1:23".
    std::string places = typed.size() >= 5 ? typed.substr(typed.size() - 5)
                                           : std::string(5 - typed.size(), ' ') + typed;
    auto digitsOf = [](const std::string& part) {
        std::size_t first = part.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : part.substr(first);
    };
    return L" " + AlignRight(Widen(digitsOf(places.substr(0, 3))), 3, L'-') + L":" +
           AlignRight(Widen(digitsOf(places.substr(3))), 2, L'-');
}

std::wstring TimeField(bool remaining, int minutes, int seconds) {
    // Example: remaining, 3 minutes, 5 seconds gives "  -3:05". Minutes above 999 push past the 4
    // places, and AlignRight keeps the last four.
    std::wstring minuteText = (remaining ? L"-" : L"") + Widen(std::to_string(minutes));
    return AlignRight(minuteText, 4) + L":" + AlignRight(Widen(std::to_string(seconds)), 2, L'0');
}

std::wstring StatusRow(const CDCStatus& s) {
    std::wstring row = L"CD";
    row += s.discEntry ? AlignRight(Widen(s.typed), 2, L'-') : Number(s.discNumber, 2);
    row += L" ";
    // Load error wins over empty disc, empty over tray open, tray open over loading. Only when
    // none holds are the track and time shown.
    if (s.loadFailed)
        row += L"ERROR";
    else if (s.emptyDisc)
        row += L"EMPTY";
    else if (s.trayOpen)
        row += L"TRAY OPEN";
    else if (s.loading)
        row += L"LOADING " + std::to_wstring(s.loadCount);
    else
        row += TrackPart(s);
    return row;
}

}  // namespace CDCDisplay
