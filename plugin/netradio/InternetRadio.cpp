/*
 * Keeps the numbered station list and its file, switches stations, and reacts to the host's mode,
 * pause and input events. Station numbers count from 1 into `stations`, and 0 is the simulator's
 * own station. Every access to `stations` holds `stationsLock`, since the download worker merges
 * into it. Handlers mostly raise pending-action bits such as LoadStation for the tick to work off,
 * rather than driving the player themselves. Station 0's address comes from a background search
 * started by RefreshOMSIRadioStation; DoStationZeroOutcome takes its outcome on the background
 * tick and at destruction.
 */
#include "netradio/InternetRadio.h"

#include <algorithm>

#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/Utf8Text.h"
#include "netradio/MD5.h"
#include "netradio/StationDownload.h"
#include "netradio/StationZero.h"
#include "radio/TextHelpers.h"

InternetRadio::InternetRadio()
    : RazorOraeClass(L"Internet radio", false, false),
      listFile(Settings::GetPlaylistFileName()),
      stationZero(std::make_unique<StationZeroResolver>()) {
    for (const wchar_t* item :
         {L"RELOAD", L"DOWNLOAD", L"DELETE CURRENT", L"COPY NOW PLAYING", L"COPY STATION NAME"})
        mainMenu.AddItem(item);
    for (const wchar_t* item : {L"INTRO", L"RANDOM", L"CLEAR ALL"}) optionsMenu.AddItem(item);
    // The completion callback runs on the download's thread, so it only raises a bit.
    download = std::make_unique<StationDownload>(stations, stationsLock,
                                                 [this] { RaiseActions(DownloadDone); });
}

InternetRadio::~InternetRadio() {
    DoStationZeroOutcome();  // a search that has ended is stored
    stationZero.reset();     // one that still runs is aborted
    download.reset();        // its merge goes into the list before the list is saved
    SaveStations();
}

void InternetRadio::DoLoadRadioPlst() {
    // The lock is held across the whole Load so a merge cannot interleave with it.
    std::lock_guard<std::mutex> hold(stationsLock);
    Log() << L"Loading stations...";
    listFile.Load(stations);
    Log() << L"Loading stations done.";
}

// The list file is replaced in one step, so a crash never leaves half a list; what was
// written into it meanwhile is taken in first.
void InternetRadio::SaveStations() {
    std::lock_guard<std::mutex> hold(stationsLock);
    // Changes on disk are taken in under the same lock before Save overwrites the file.
    if (listFile.ChangedOnDisk()) listFile.TakeInChanges(stations);
    listFile.Save(stations);
}

void InternetRadio::DoWatchListFile() {
    // Checks at most every 2 s.
    if (!listCheckTimer.Tick()) return;
    listCheckTimer.Start();
    // Read before taking the lock: CurrentStationAddress locks `stationsLock` itself, and
    // std::mutex is not recursive.
    const std::wstring address = CurrentStationAddress();
    {
        std::lock_guard<std::mutex> hold(stationsLock);
        if (!listFile.ChangedOnDisk()) return;
        listFile.TakeInChanges(stations);
    }
    // Called after the block has released the lock, for the same reason.
    KeepCurrentStation(address);
}

std::wstring InternetRadio::CurrentStationAddress() {
    std::lock_guard<std::mutex> hold(stationsLock);
    // Station 0 and numbers past the list have no address here.
    if (currentStation <= 0 || static_cast<std::size_t>(currentStation) > stations.Count())
        return {};
    return stations[static_cast<std::size_t>(currentStation - 1)].uri;
}

void InternetRadio::KeepCurrentStation(const std::wstring& address) {
    if (currentStation <= 0) return;
    std::lock_guard<std::mutex> hold(stationsLock);
    for (std::size_t i = 0; i < stations.Count(); ++i) {
        if (stations[i].uri != address) continue;
        currentStation = static_cast<int>(i) + 1;
        return;
    }
    // Example: station 7 is gone from a list now holding 5, so it becomes 5 and loads; an emptied
    // list gives station 0.
    currentStation = std::min(currentStation, static_cast<int>(stations.Count()));
    RaiseActions(LoadStation);
}

int InternetRadio::StationCount() {
    std::lock_guard<std::mutex> hold(stationsLock);
    return static_cast<int>(stations.Count());
}

std::size_t InternetRadio::GetStationCount() { return static_cast<std::size_t>(StationCount()); }

void InternetRadio::OnPluginStartup() {
    DoLoadRadioPlst();
    const unsigned latest = Settings::intRadioLatestStationNo;
    // Example: a saved 12 with 10 stations starts at 0.
    currentStation = latest <= static_cast<unsigned>(StationCount()) ? static_cast<int>(latest) : 0;
    RefreshOMSIRadioStation();
}

void InternetRadio::RefreshOMSIRadioStation() {
    const std::wstring& link = Generic::intRadioZeroChannelLink;
    md5modwrapper md5;
    const std::wstring digest = md5.getHashFromWString(link);
    // An unchanged link needs no search.
    if (EqualsIgnoreCase(digest, Settings::intRadioZeroChannelLinkHash)) return;
    Log() << L"Link to radio from OMSI config changed";
    if (link.empty()) {
        Settings::intRadioZeroChannelLinkHash = digest;
        return;
    }
    // A running search is left alone; the new digest is not stored, so a later call sees the
    // change again.
    if (stationZero->IsAlive()) return;
    stationZero->Start(link, digest);
}

bool InternetRadio::IsSearchingStationZero() const { return stationZero && stationZero->IsAlive(); }

// The search's digest is stored only with its outcome, so a search cut short by the end of
// the run is made again at the next start.
void InternetRadio::DoStationZeroOutcome() {
    const auto outcome = stationZero->TakeOutcome();
    if (!outcome) return;
    Settings::intRadioZeroChannelLinkHash = outcome->linkHash;
    if (!outcome->addressChanged) return;
    const bool changed = outcome->address != Settings::intRadioZeroChannelExtractedLink;
    Settings::intRadioZeroChannelExtractedLink = outcome->address;
    // Reloads only when station 0 is playing and its address really changed to a non-empty one.
    if (changed && currentStation == 0 && !outcome->address.empty()) RaiseActions(LoadStation);
}

void InternetRadio::OnBackgroundTick() { DoStationZeroOutcome(); }

void InternetRadio::SwitchStation(int target, bool keepInRange, bool direct) {
    const int count = StationCount();
    // Taken before any range check, so it is set even when the switch is refused.
    lastStep = target - currentStation;
    int station = 0;
    // `direct` switches (typed numbers, station 0) bypass random choice.
    if (randomActive && !direct) {
        station = Generic::random(0, count);
    } else if (target >= 0 && target <= count) {
        station = target;
    } else if (keepInRange) {
        return;
    } else {
        // Wraps round: with 10 stations, 11 goes to 0 and -1 goes to 10.
        station = target > count ? 0 : count;
    }
    previousStation = currentStation;
    currentStation = station;
    // The last stream's texts must not show on, or name, the next station.
    mediaInfo.clear();
    scroller.SetText(L"");
    streamLoaded = false;
    stationZeroSkipped = false;
    reconnect.NewStation();
    RaiseActions(LoadStation);
}

// The host asks for its own station: station 0 itself, also while random choice is on.
void InternetRadio::SwitchToOMSIRadioStation() { SwitchStation(0, false, true); }

void InternetRadio::OnSelectMode() {
    RaiseActions(LoadStation);
    scroller.Start();
}

void InternetRadio::OnChangeMode() {
    if (Generic::process) Generic::process->Stop();
    scroller.Stop();
    // LoadStation, TogglePause, DeleteCurrent and DownloadDone bits stay pending.
    Clear(AwaitParse | StartPlay | StopPlay);
    awaitingResponse = false;
    startRequested = false;
    reconnect.Leave();
}

void InternetRadio::OnGamePause(bool paused) {
    // A reconnect under way is cancelled while paused and resumed afterwards by loading the
    // station again.
    if (paused && reconnect.IsReconnecting()) {
        CancelReconnect();
        reconnect.HoldForPause();
        return;
    }
    if (!paused && reconnect.ResumeAfterPause(currentStation)) {
        RaiseActions(LoadStation);
        return;
    }
    const PlayerState state =
        Generic::process ? Generic::process->GetState() : PlayerState::Unknown;
    // Without a player the state is Unknown: a pause raises StopPlay, and resuming does nothing.
    if (paused && state != PlayerState::Stopped) RaiseActions(StopPlay);
    if (!paused && state == PlayerState::Stopped) RaiseActions(StartPlay);
}

void InternetRadio::OnPlayPauseKey() { RaiseActions(TogglePause); }

void InternetRadio::OnRadioMenu() { displayMode = DisplayMode::Normal; }

void InternetRadio::OnInputDone(InputResult& result) {
    const int number = result.GetInt(0, -1, false);
    if (number > StationCount()) {
        ShowNotice(L"NO STATION " + std::to_wstring(number));
    } else {
        // With `keepInRange`, a negative number leaves the station as it is.
        SwitchStation(number, true, true);
    }
    // Both the end and the abort of input clear Generic::TELVA_cancel_lock.
    Generic::TELVA_cancel_lock = false;
}

void InternetRadio::OnInputAbort() { Generic::TELVA_cancel_lock = false; }

std::wstring InternetRadio::MediaText(std::size_t index) const {
    return index < mediaInfo.size() ? DecodeUtf8Lenient(mediaInfo[index]) : std::wstring();
}
