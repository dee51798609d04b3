/*
 * Drives the station-download screens. Enter on the platform menu builds that platform, then
 * either fills the country menu or starts at once; Enter on the country menu sets the country and
 * starts. The built platform is owned here through `selectedPlatform` until `Start` hands it to
 * the download thread, which is created once in the constructor and reused for every download.
 * Cancel steps back from countries to platforms, and from anywhere else to the radio menu.
 * `TakeReport` copies the thread's result for `Draw`, and the two timers end the busy and report
 * screens.
 */
#include "netradio/StationDownload.h"

#include <memory>

#include "host/Log.h"
#include "netradio/platforms/DownloadStationsThread.h"
#include "netradio/platforms/PlaylistDownloadPlatformSelector.h"

namespace {
// The platform object, once chosen, is the mode's until the thread takes it.
void Replace(PlaylistDownloadPlatform*& held, PlaylistDownloadPlatform* platform) {
    // Deleting first keeps at most one platform alive; passing null only frees the held one.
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
    // E.g. 0 gives "NO NEW STATIONS", 1 gives "1 STATION ADDED" and 3 gives "3 STATIONS ADDED".
    if (added == 0) return L"NO NEW STATIONS";
    return std::to_wstring(added) + (added == 1 ? L" STATION ADDED" : L" STATIONS ADDED");
}

void DrawMenu(LCD& lcd, const wchar_t* title, const SimpleMenu& menu) {
    lcd.AccessRow(0) << title;
    // The index is shown counted from 1, so the first item reads "1. " and its name.
    lcd.AccessRow(1) << menu.GetCurrentIndex() + 1 << L". " << menu.GetCurrentString();
}
}  // namespace

StationDownload::StationDownload(Playlist& stations, std::mutex& stationsLock,
                                 std::function<void()> onDone) {
    for (const std::wstring& name : PlaylistDownloadPlatformSelector::GetPlatformsNames())
        platformMenu.AddItem(name);
    // Created once here and kept for every later download.
    thread = new DownloadStationsThread(stations, stationsLock, std::move(onDone));
}

StationDownload::~StationDownload() {
    delete thread;
    delete selectedPlatform;
}

bool StationDownload::IsRunning() const { return thread && thread->IsAlive(); }

StationDownload::Screen StationDownload::OpenPlatforms() {
    platformMenu.MoveToFirst();
    return Screen::SelectPlatform;
}

StationDownload::Screen StationDownload::ShowBusy() {
    busyTimer.Start();
    return Screen::DownloadBusy;
}

SimpleMenu* StationDownload::MenuOf(Screen screen) {
    if (screen == Screen::SelectPlatform) return &platformMenu;
    if (screen == Screen::SelectCountry) return &countryMenu;
    return nullptr;
}

StationDownload::Screen StationDownload::OnKey(KeyCode key, Screen shown) {
    if (key == Key::Cancel) {
        if (shown != Screen::SelectCountry) return Screen::Menu;
        // Leaving the country list drops the platform built for it, so the next Enter on a
        // platform builds a fresh one.
        Replace(selectedPlatform, nullptr);
        return Screen::SelectPlatform;
    }
    if (key != Key::Enter) return shown;
    if (shown == Screen::SelectPlatform) return OnPlatformChosen();
    if (shown == Screen::SelectCountry && selectedPlatform) {
        selectedPlatform->SetCountryIndex(countryMenu.GetCurrentIndex());
        return Start();
    }
    return shown;
}

StationDownload::Screen StationDownload::OnPlatformChosen() {
    Replace(selectedPlatform,
            PlaylistDownloadPlatformSelector::GetPlatform(platformMenu.GetCurrentIndex() + 1)
                .release());
    if (!selectedPlatform) return Screen::SelectPlatform;
    // Platforms without countries download straight away, with no country index set.
    if (!selectedPlatform->HasSupportCountries()) return Start();
    const std::vector<std::wstring> countries = CountriesOf(*selectedPlatform);
    if (countries.empty()) {
        // Nothing to choose and nothing to download: the platform menu stays.
        Log() << L"No countries from " << platformMenu.GetCurrentString()
              << L", nothing to download";
        Replace(selectedPlatform, nullptr);
        return Screen::SelectPlatform;
    }
    countryMenu.ClearItems();
    for (const std::wstring& country : countries) countryMenu.AddItem(country);
    countryMenu.MoveToFirst();
    return Screen::SelectCountry;
}

StationDownload::Screen StationDownload::Start() {
    // While a download runs, the selected platform stays owned here and only the busy notice is
    // shown; a later `Replace` frees it.
    if (IsRunning()) return ShowBusy();
    // Ownership passes to the thread; clearing the pointer keeps the destructor and `Replace` from
    // deleting it a second time.
    thread->SetDownloadPlatform(std::unique_ptr<PlaylistDownloadPlatform>(selectedPlatform));
    selectedPlatform = nullptr;
    thread->Launch();
    return Screen::Normal;
}

void StationDownload::TakeReport() {
    // The figures are copied into members, so `Draw` reads them without asking the thread again.
    const DownloadReport report = thread->LastReport();
    failed = report.failed;
    added = report.added;
    if (report.failed) {
        Log() << "Download failed: " << report.reason;
    } else if (report.added > 0) {
        Log() << L"Download complete, enjoy new stations :) " << report.added << L" added";
    } else {
        Log() << L"Download complete, no new stations";
    }
}

StationDownload::Screen StationDownload::ShowReport() {
    doneTimer.Start();
    return Screen::DownloadDone;
}

bool StationDownload::Expired(Screen shown) {
    // Each screen has its own 5-second timer, started by `ShowReport` or `ShowBusy`; every other
    // screen never expires here.
    if (shown == Screen::DownloadDone) return doneTimer.Tick();
    if (shown == Screen::DownloadBusy) return busyTimer.Tick();
    return false;
}

void StationDownload::Draw(LCD& lcd, Screen shown) {
    switch (shown) {
        case Screen::DownloadBusy:
            lcd.AccessRow(0) << L"DOWNLOAD IN PROGRESS";
            break;
        case Screen::DownloadDone:
            // A failed download shows only the first row, with no count of stations.
            if (failed) {
                lcd.AccessRow(0) << L"DOWNLOAD FAILED";
            } else {
                lcd.AccessRow(0) << L"DOWNLOAD COMPLETE";
                lcd.AccessRow(1) << AddedText(added);
            }
            break;
        case Screen::SelectPlatform:
            DrawMenu(lcd, L"SELECT PLATFORM", platformMenu);
            break;
        case Screen::SelectCountry:
            DrawMenu(lcd, L"SELECT COUNTRY", countryMenu);
            break;
        default:
            break;
    }
}
