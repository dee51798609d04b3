#include "netradio/InternetRadio.h"

#include <cstdlib>

#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/Utf8Text.h"
#include "netradio/MD5.h"
#include "netradio/StationZero.h"

InternetRadio::InternetRadio()
    : RazorOraeClass(L"Internet radio", false, false),
      stationZero(std::make_unique<StationZeroResolver>()) {
    introTimer.SetTickPoint(static_cast<float>(Settings::intro_sec));
    for (const wchar_t* item :
         {L"RELOAD", L"DOWNLOAD", L"DELETE CURRENT", L"COPY NOW PLAYING", L"COPY STATION NAME"})
        mainMenu.AddItem(item);
    for (const wchar_t* item : {L"INTRO", L"RANDOM", L"CLEAR ALL"}) optionsMenu.AddItem(item);
    CreateDownloadThread();
}

InternetRadio::~InternetRadio() {
    stationZero.reset();  // aborts a search that still runs; an ended one is taken below
    DestroyDownloadThread();
    SaveStations();
}

void InternetRadio::DoLoadRadioPlst() {
    std::lock_guard<std::mutex> hold(stationsLock);
    stations.Clear();
    Log() << L"Loading stations...";
    stations.LoadM3U(Settings::GetPlaylistFileName(), nullptr);
    Log() << L"Loading stations done.";
}

// The list file is replaced in one step, so a crash never leaves half a list.
void InternetRadio::SaveStations() {
    std::lock_guard<std::mutex> hold(stationsLock);
    if (!stations.SaveM3U(Settings::GetPlaylistFileName())) Log() << L"Station list could not be saved";
}

int InternetRadio::StationCount() {
    std::lock_guard<std::mutex> hold(stationsLock);
    return static_cast<int>(stations.Count());
}

std::size_t InternetRadio::GetStationCount() { return static_cast<std::size_t>(StationCount()); }

void InternetRadio::OnPluginStartup() {
    DoLoadRadioPlst();
    const unsigned latest = Settings::intRadioLatestStationNo;
    currentStation = latest <= static_cast<unsigned>(StationCount()) ? static_cast<int>(latest) : 0;
    RefreshOMSIRadioStation();
}

void InternetRadio::RefreshOMSIRadioStation() {
    const std::wstring& link = Generic::intRadioZeroChannelLink;
    md5modwrapper md5;
    const std::wstring digest = md5.getHashFromWString(link);
    if (EqualsIgnoreCase(digest, Settings::intRadioZeroChannelLinkHash)) return;
    Log() << L"Link to radio from OMSI config changed";
    if (link.empty()) {
        Settings::intRadioZeroChannelLinkHash = digest;
        return;
    }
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
    if (changed && currentStation == 0 && !outcome->address.empty()) RaiseActions(LoadStation);
}

void InternetRadio::SwitchStation(int target, bool keepInRange, bool direct) {
    const int count = StationCount();
    lastStep = target - currentStation;
    int station = 0;
    if (randomActive && !direct) {
        station = count > 0 ? std::rand() % count : 0;
    } else if (target >= 0 && target <= count) {
        station = target;
    } else if (keepInRange) {
        return;
    } else {
        station = target > count ? 0 : count;
    }
    previousStation = currentStation;
    currentStation = station;
    stationZeroSkipped = false;
    reconnecting = false;
    reconnectWaiting = false;
    reconnectDelaySec = 1;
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
    Clear(AwaitParse | StartPlay | StopPlay);
    awaitingResponse = false;
    startRequested = false;
    wantPlaying = false;
    streamLive = false;
    reconnecting = false;
    reconnectWaiting = false;
}

void InternetRadio::OnGamePause(bool paused) {
    const PlayerState state =
        Generic::process ? Generic::process->GetState() : PlayerState::Unknown;
    if (paused && state != PlayerState::Stopped) RaiseActions(StopPlay);
    if (!paused && state == PlayerState::Stopped) RaiseActions(StartPlay);
}

void InternetRadio::OnPlayPauseKey() { RaiseActions(TogglePause); }

void InternetRadio::OnRadioMenu() { displayMode = DisplayMode::Normal; }

void InternetRadio::OnInputDone(InputResult& result) {
    SwitchStation(result.GetInt(0, -1, false), true, true);
    Generic::TELVA_cancel_lock = false;
}

void InternetRadio::OnInputAbort() { Generic::TELVA_cancel_lock = false; }

std::wstring InternetRadio::MediaText(std::size_t index) const {
    return index < mediaInfo.size() ? DecodeUtf8Lenient(mediaInfo[index]) : std::wstring();
}
