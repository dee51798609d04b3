// The internet radio's keys, its menu and its options.
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/Utf8Text.h"
#include "netradio/InternetRadio.h"
#include "netradio/StationDownload.h"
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
    switch (key) {
        case Key::Num5:
            RaiseActions(TogglePause);
            return true;
        case Key::Num2:
        case Key::Num8:
            return false;  // the radio's volume
        case Key::F3_SRC:
            return download->IsRunning();  // the mode is not left during a download
        case Key::Num3:
            intro.Stop();
            SwitchStation(previousStation, false, true);
            return true;
        default:
            break;
    }
    switch (displayMode) {
        case DisplayMode::Normal:
            return OnStationKey(key);
        case DisplayMode::Options:
            return OnOptionsKey(key);
        case DisplayMode::Menu:
            return OnMenuKey(key);
        case DisplayMode::SelectPlatform:
        case DisplayMode::SelectCountry:
            return OnSelectKey(key);
        case DisplayMode::DownloadBusy:
        case DisplayMode::DownloadDone:
            return OnDownloadNoticeKey(key);
    }
    return true;
}

namespace {
// 4 and 6 on a screen with a menu.
bool StepMenu(SimpleMenu& menu, KeyCode key) {
    if (key == Key::Num4) menu.MovePrev();
    if (key == Key::Num6) menu.MoveNext();
    return true;
}
}  // namespace

// 4 and 6 on a screen without a menu.
bool InternetRadio::StepStation(KeyCode key) {
    SwitchStation(currentStation + (key == Key::Num4 ? -1 : 1), false, false);
    return true;
}

// What a screen does not use itself: Cancel back to the station display, 1 to the options;
// the rest (Num0, Num7, Num9, F2 and others) is taken and does nothing.
bool InternetRadio::OnScreenKey(KeyCode key) {
    if (key == Key::Cancel) ShowNormal();
    if (key == Key::Num1) ShowOptions();
    return true;
}

bool InternetRadio::OnStationKey(KeyCode key) {
    switch (key) {
        case Key::Num4:
        case Key::Num6:
            return StepStation(key);
        case Key::Enter:
            StartEntry();
            return true;
        case Key::F1:
            ShowMenu();
            return true;
        default:
            return OnScreenKey(key);
    }
}

bool InternetRadio::OnOptionsKey(KeyCode key) {
    switch (key) {
        case Key::Enter:
            return OnOptionsEnter();
        case Key::Num1:
            optionsMenu.MoveNext();
            return true;
        default:
            return OnStationKey(key);
    }
}

bool InternetRadio::OnMenuKey(KeyCode key) {
    switch (key) {
        case Key::Num4:
        case Key::Num6:
            return StepMenu(mainMenu, key);
        case Key::Enter:
            return OnMenuEnter();
        default:
            return OnScreenKey(key);
    }
}

// The platform and country menus of a download.
bool InternetRadio::OnSelectKey(KeyCode key) {
    switch (key) {
        case Key::Num4:
        case Key::Num6:
            return StepMenu(*download->MenuOf(displayMode), key);
        case Key::Enter:
        case Key::Cancel:
            Show(download->OnKey(key, displayMode));
            return true;
        default:
            return OnScreenKey(key);
    }
}

// "DOWNLOAD IN PROGRESS" and the download's report; Enter does nothing here.
bool InternetRadio::OnDownloadNoticeKey(KeyCode key) {
    if (key == Key::Num4 || key == Key::Num6) return StepStation(key);
    return OnScreenKey(key);
}

void InternetRadio::StartEntry() {
    Generic::TELVA_cancel_lock = true;
    input.Clear();
    input.SetMaxLen(kStationDigits);
    input.Enable(true);
}

void InternetRadio::ShowOptions() {
    displayMode = DisplayMode::Options;
    optionsMenu.MoveToFirst();
    optionsTimer.Start();
}

void InternetRadio::Show(DisplayMode screen) {
    if (screen == DisplayMode::Normal) {
        ShowNormal();
    } else {
        displayMode = screen;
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
            if (download->IsRunning()) {
                displayMode = download->ShowBusy();
            } else {
                DoLoadRadioPlst();
                ShowNormal();
            }
            break;
        case Download:
            displayMode = download->IsRunning() ? download->ShowBusy() : download->OpenPlatforms();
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
            if (intro.Toggle()) {
                SwitchStation(currentStation + 1, false, false);
                displayMode = DisplayMode::Normal;
            }
            break;
        case Random:
            randomActive = !randomActive;
            break;
        case ClearAll:
            intro.Stop();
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
