// The internet radio's downloads from the station directories: the menus that choose a
// platform and a country, the download thread, and the report of its end.
#include "host/Globals.h"
#include "host/Log.h"
#include "netradio/InternetRadio.h"
#include "radio/Radio.h"

void InternetRadio::CreateDownloadThread() {}

void InternetRadio::DestroyDownloadThread() {}

bool InternetRadio::IsDownloadRunning() const { return false; }

void InternetRadio::OnDownloadMenuItem() {
    platformMenu.MoveToFirst();
    displayMode = DisplayMode::SelectPlatform;
}

bool InternetRadio::OnDownloadKey(KeyCode key) {
    if (key == Key::Cancel) {
        displayMode = displayMode == DisplayMode::SelectCountry ? DisplayMode::SelectPlatform
                                                                : DisplayMode::Menu;
    }
    return true;
}

void InternetRadio::DoDownloadDone() {
    Clear(DownloadDone);
    Log() << L"Download complete, enjoy new stations :)";
    const bool radioOwnsDisplay =
        Generic::radio && Generic::radio->GetStatus() != RadioStatus::Normal;
    if (displayMode == DisplayMode::Normal && !radioOwnsDisplay) {
        displayMode = DisplayMode::DownloadDone;
        downloadDoneTimer.Start();
    }
}

void InternetRadio::DoDownloadLCDOutput(LCD& lcd) {
    switch (displayMode) {
        case DisplayMode::DownloadBusy:
            lcd.AccessRow(0) << L"DOWNLOAD IN PROGRESS";
            break;
        case DisplayMode::DownloadDone:
            lcd.AccessRow(0) << L"DOWNLOAD COMPLETE";
            break;
        case DisplayMode::SelectPlatform:
            lcd.AccessRow(0) << L"SELECT PLATFORM";
            lcd.AccessRow(1) << platformMenu.GetCurrentIndex() + 1 << L". "
                             << platformMenu.GetCurrentString();
            break;
        case DisplayMode::SelectCountry:
            lcd.AccessRow(0) << L"SELECT COUNTRY";
            lcd.AccessRow(1) << countryMenu.GetCurrentIndex() + 1 << L". "
                             << countryMenu.GetCurrentString();
            break;
        default:
            break;
    }
}
