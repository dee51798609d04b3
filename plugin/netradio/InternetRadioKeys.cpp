// The internet radio's keys, its menu and its options.
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/Utf8Text.h"
#include "netradio/InternetRadio.h"
#include "platform/clipboard.h"
#include "radio/RadioServices.h"

namespace {
constexpr int kStationDigits = 3;
constexpr std::size_t kTitle = 0;
constexpr std::size_t kNowPlaying = 12;

enum MenuItem { Reload = 0, Download = 1, Delete = 2, CopyNowPlaying = 3, CopyStationName = 4 };
enum OptionsItem { Intro = 0, Random = 1, ClearAll = 2 };
}  // namespace

bool InternetRadio::OnKey(KeyCode key) {
    SimpleMenu* shownMenu = displayMode == DisplayMode::Menu             ? &mainMenu
                            : displayMode == DisplayMode::SelectPlatform ? &platformMenu
                            : displayMode == DisplayMode::SelectCountry  ? &countryMenu
                                                                         : nullptr;
    switch (key) {
        case Key::Num5:
            RaiseActions(TogglePause);
            return true;
        case Key::Num4:
            if (shownMenu) {
                shownMenu->MovePrev();
            } else {
                SwitchStation(currentStation - 1, false, false);
            }
            return true;
        case Key::Num6:
            if (shownMenu) {
                shownMenu->MoveNext();
            } else {
                SwitchStation(currentStation + 1, false, false);
            }
            return true;
        case Key::Num2:
        case Key::Num8:
            return false;  // the radio's volume
        case Key::F3_SRC:
            return IsDownloadRunning();  // the mode is not left during a download
        case Key::Num3:
            introActive = false;
            SwitchStation(previousStation, false, true);
            return true;
        case Key::Enter:
            switch (displayMode) {
                case DisplayMode::Normal:
                    Generic::TELVA_cancel_lock = true;
                    input.Clear();
                    input.SetMaxLen(kStationDigits);
                    input.Enable(true);
                    return true;
                case DisplayMode::Options:
                    return OnOptionsEnter();
                case DisplayMode::Menu:
                    return OnMenuEnter();
                default:
                    return OnDownloadKey(key);
            }
        case Key::Cancel:
            if (displayMode == DisplayMode::SelectPlatform ||
                displayMode == DisplayMode::SelectCountry)
                return OnDownloadKey(key);
            ShowNormal();
            return true;
        case Key::Num1:
            if (displayMode == DisplayMode::Options) {
                optionsMenu.MoveNext();
            } else {
                displayMode = DisplayMode::Options;
                optionsMenu.MoveToFirst();
                optionsTimer.Start();
            }
            return true;
        case Key::F1:
            if (displayMode == DisplayMode::Normal || displayMode == DisplayMode::Options)
                ShowMenu();
            return true;
        default:
            return true;  // Num0, Num7, Num9 and F2 do nothing here
    }
}

void InternetRadio::ShowMenu() {
    input.Clear();
    input.Enable(false);
    if (RadioServices* radio = RadioServices::Active()) radio->SetStatus(RadioStatus::Normal);
    Generic::TELVA_cancel_lock = true;
    displayMode = DisplayMode::Menu;  // at the item where it was left
}

// Back to the station display. The menu took the Cancel key; it is the vehicle's again unless
// a number entry still uses it.
void InternetRadio::ShowNormal() {
    if (displayMode != DisplayMode::Normal && !input.IsEnabled())
        Generic::TELVA_cancel_lock = false;
    displayMode = DisplayMode::Normal;
}

bool InternetRadio::OnMenuEnter() {
    switch (mainMenu.GetCurrentIndex()) {
        case Reload:
            if (IsDownloadRunning()) {
                displayMode = DisplayMode::DownloadBusy;
                downloadBusyTimer.Start();
            } else {
                DoLoadRadioPlst();
                ShowNormal();
            }
            break;
        case Download:
            if (IsDownloadRunning()) {
                displayMode = DisplayMode::DownloadBusy;
                downloadBusyTimer.Start();
            } else {
                OnDownloadMenuItem();
            }
            break;
        case Delete:
            RaiseActions(DeleteCurrent);
            break;
        case CopyNowPlaying:
            ShowNormal();
            CopyToClipboard(MediaText(kNowPlaying), L"NOW PLAYING COPIED");
            break;
        case CopyStationName:
            ShowNormal();
            CopyToClipboard(!MediaText(kTitle).empty() ? MediaText(kTitle) : stationName,
                            L"STATION NAME COPIED");
            break;
    }
    return true;
}

bool InternetRadio::OnOptionsEnter() {
    switch (optionsMenu.GetCurrentIndex()) {
        case Intro:
            introActive = !introActive;
            if (introActive) {
                introSwitched = true;
                introSkipNow = false;
                introTimer.SetTickPoint(static_cast<float>(Settings::intro_sec));
                introTimer.Start();
                SwitchStation(currentStation + 1, false, false);
                displayMode = DisplayMode::Normal;
            }
            break;
        case Random:
            randomActive = !randomActive;
            break;
        case ClearAll:
            introActive = false;
            randomActive = false;
            break;
    }
    optionsTimer.Start();
    return true;
}

void InternetRadio::CopyToClipboard(const std::wstring& text, const wchar_t* copied) {
    if (text.empty()) {
        ShowNotice(L"NOTHING TO COPY");
    } else if (!platform::SetClipboardText(EncodeUtf8Lenient(text))) {
        Log() << L"Clipboard not available";
        ShowNotice(L"CLIPBOARD FAILED");
    } else {
        ShowNotice(copied);
    }
}

// Enter on an empty entry closes it: nothing was chosen.
void InternetRadio::OnInputNext() { AbortInput(); }
