// The internet radio's downloads from the station directories: the menus that choose a
// platform and a country, the download thread, and the report of its end.
#include <memory>

#include "host/Globals.h"
#include "host/Log.h"
#include "netradio/InternetRadio.h"
#include "netradio/platforms/DownloadStationsThread.h"
#include "netradio/platforms/PlaylistDownloadPlatformSelector.h"
#include "radio/RadioServices.h"

void InternetRadio::CreateDownloadThread() {
    for (const std::wstring& name : PlaylistDownloadPlatformSelector::GetPlatformsNames())
        platformMenu.AddItem(name);
    downloadThread =
        new DownloadStationsThread(stations, stationsLock, [this] { RaiseActions(DownloadDone); });
}

// Stops a download that still runs (at its next request) and waits for it, so that its merge
// is in the list before the list is saved.
void InternetRadio::DestroyDownloadThread() {
    delete downloadThread;
    downloadThread = nullptr;
    delete selectedPlatform;
    selectedPlatform = nullptr;
}

bool InternetRadio::IsDownloadRunning() const {
    return downloadThread && downloadThread->IsAlive();
}

void InternetRadio::OnDownloadMenuItem() {
    platformMenu.MoveToFirst();
    displayMode = DisplayMode::SelectPlatform;
}

namespace {
// The platform object, once chosen, is the mode's until the thread takes it.
void Replace(PlaylistDownloadPlatform*& held, PlaylistDownloadPlatform* platform) {
    delete held;
    held = platform;
}

// The country names, or none when asking failed in any way (out of memory included): the key
// is handled on the simulator's thread, which nothing may unwind.
std::vector<std::wstring> CountriesOf(PlaylistDownloadPlatform& platform) {
    try {
        return platform.GetCountries();
    } catch (const std::exception& e) {
        Log() << "Countries failed: " << e.what();
    } catch (...) {
        Log() << L"Countries failed";
    }
    return {};
}

std::wstring AddedText(std::size_t added) {
    if (added == 0) return L"NO NEW STATIONS";
    return std::to_wstring(added) + (added == 1 ? L" STATION ADDED" : L" STATIONS ADDED");
}
}  // namespace

bool InternetRadio::OnDownloadKey(KeyCode key) {
    if (key == Key::Cancel) {
        if (displayMode == DisplayMode::SelectCountry) {
            Replace(selectedPlatform, nullptr);
            displayMode = DisplayMode::SelectPlatform;
        } else {
            displayMode = DisplayMode::Menu;
        }
        return true;
    }
    if (key != Key::Enter) return true;
    if (displayMode == DisplayMode::SelectPlatform) {
        Replace(selectedPlatform,
                PlaylistDownloadPlatformSelector::GetPlatform(platformMenu.GetCurrentIndex() + 1)
                    .release());
        if (!selectedPlatform) return true;
        if (selectedPlatform->HasSupportCountries()) {
            const std::vector<std::wstring> countries = CountriesOf(*selectedPlatform);
            if (countries.empty()) {
                // Nothing to choose and nothing to download: the platform menu stays.
                Log() << L"No countries from " << platformMenu.GetCurrentString()
                      << L", nothing to download";
                Replace(selectedPlatform, nullptr);
                return true;
            }
            countryMenu.ClearItems();
            for (const std::wstring& country : countries) countryMenu.AddItem(country);
            countryMenu.MoveToFirst();
            displayMode = DisplayMode::SelectCountry;
        } else {
            StartDownload();
        }
    } else if (displayMode == DisplayMode::SelectCountry && selectedPlatform) {
        selectedPlatform->SetCountryIndex(countryMenu.GetCurrentIndex());
        StartDownload();
    }
    return true;
}

void InternetRadio::StartDownload() {
    if (IsDownloadRunning()) {
        displayMode = DisplayMode::DownloadBusy;
        downloadBusyTimer.Start();
        return;
    }
    downloadThread->SetDownloadPlatform(
        std::unique_ptr<PlaylistDownloadPlatform>(selectedPlatform));
    selectedPlatform = nullptr;
    downloadThread->Launch();
    ShowNormal();
}

void InternetRadio::DoDownloadDone() {
    Clear(DownloadDone);
    const DownloadReport report = downloadThread->LastReport();
    downloadFailed = report.failed;
    downloadAdded = report.added;
    if (report.failed) {
        Log() << "Download failed: " << report.reason;
    } else if (report.added > 0) {
        Log() << L"Download complete, enjoy new stations :) " << report.added << L" added";
    } else {
        Log() << L"Download complete, no new stations";
    }
    RadioServices* radio = RadioServices::Active();
    const bool radioOwnsDisplay = radio && radio->GetStatus() != RadioStatus::Normal;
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
            if (downloadFailed) {
                lcd.AccessRow(0) << L"DOWNLOAD FAILED";
            } else {
                lcd.AccessRow(0) << L"DOWNLOAD COMPLETE";
                lcd.AccessRow(1) << AddedText(downloadAdded);
            }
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
