// What the internet radio shows on the two rows.
#include "netradio/InternetRadio.h"
#include "netradio/StationDownload.h"

namespace {
// A notice stays up for 3 s.
constexpr std::int64_t kNoticeMs = 3000;
constexpr std::size_t kStationDigits = 3;
constexpr std::size_t kTitle = 0;
// The same positions as TITLE and NOW PLAYING in TrackInfoRotation::kPropertyNames.
constexpr std::size_t kNowPlaying = 12;

// Example: "7" with '0' gives "007", and typed "4" with '-' gives "--4"; longer text stays as it
// is.
std::wstring RightAligned(const std::wstring& text, wchar_t fill) {
    return text.size() >= kStationDigits ? text
                                         : std::wstring(kStationDigits - text.size(), fill) + text;
}
}  // namespace

void InternetRadio::DoLCDOutput(LCD& lcd) {
    // Rows are cleared on every call, so row 0 is blank with neither a notice nor stream texts.
    lcd.ClearAllRows();
    switch (displayMode) {
        case DisplayMode::Normal:
            // A notice covers the scrolling texts while it lasts.
            if (NoticeShown()) {
                lcd.AccessRow(0) << notice;
            } else if (!mediaInfo.empty()) {
                lcd.AccessRow(0) << scroller.GetScrolledText();
            }
            lcd.AccessRow(1) << StationLine();
            break;
        case DisplayMode::Menu:
            lcd.AccessRow(0) << L"INT. RADIO MENU";
            // The menu index is shown counting from 1.
            lcd.AccessRow(1) << mainMenu.GetCurrentIndex() + 1 << L". "
                             << mainMenu.GetCurrentString();
            break;
        case DisplayMode::Options: {
            const int item = optionsMenu.GetCurrentIndex();
            lcd.AccessRow(0) << optionsMenu.GetCurrentString() << L" ";
            // Items 0 and 1 are INTRO and RANDOM, as added in the constructor; CLEAR ALL shows
            // only its name.
            if (item == 0) lcd.AccessRow(0) << (intro.IsActive() ? L"ON" : L"OFF");
            if (item == 1) lcd.AccessRow(0) << (randomActive ? L"ON" : L"OFF");
            break;
        }
        default:
            // Every other mode is one of the download screens.
            download->Draw(lcd, displayMode);
            break;
    }
}

// "P", the station number (or the digits being typed), and what fits of the station's state.
std::wstring InternetRadio::StationLine() const {
    std::wstring line = L"P";
    // While digits are typed, they stand in place of the station number.
    if (input.IsEnabled()) {
        const std::string& digits = input.GetDigits();
        line += RightAligned(std::wstring(digits.begin(), digits.end()), L'-');
    } else {
        line += RightAligned(std::to_wstring(currentStation), L'0');
    }
    // Intro wins over the service state, and the service state wins over the texts.
    if (intro.IsActive()) return line + L" INTRO";
    if (notResponding || reconnect.IsReconnecting()) return line + L" NO SERVICE";
    if (mediaInfo.empty()) return line + L" " + stationName;
    if (MediaText(kNowPlaying).empty()) return line;  // row 0 shows the title or the name
    if (!MediaText(kTitle).empty()) return line + L" " + MediaText(kTitle);
    return line + L" " + stationName;
}

void InternetRadio::ShowNotice(const std::wstring& text) {
    notice = text;
    // A new notice replaces the old one and restarts its 3 s.
    noticeEndMs = ClockWrapper::Now() + kNoticeMs;
}

bool InternetRadio::NoticeShown() const { return ClockWrapper::Now() < noticeEndMs; }
