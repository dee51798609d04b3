// The internet radio's timer tick: the pending actions and the player's state, in order.
#include <algorithm>

#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/Utf8Text.h"
#include "netradio/InternetRadio.h"
#include "netradio/WebUri.h"
#include "radio/RadioServices.h"
#include "radio/TextHelpers.h"

namespace {
constexpr int kMaxReconnectDelaySec = 30;
// A stream whose time stands still this long while the player says "playing" has stalled.
constexpr float kStallSec = 10.0f;
constexpr std::size_t kTitle = 0;
constexpr std::size_t kNowPlaying = 12;
}  // namespace

void InternetRadio::OnTimerTick() {
    libVLCProcess* player = Generic::process;
    DoDeleteCurrent();
    if (Has(LoadStation)) DoLoadStation(player);
    if (player) {
        if (Has(AwaitParse)) DoAwaitParse(*player);
        if (Has(StartPlay)) DoStartPlay(*player);
        if (Has(StopPlay)) {
            Clear(StopPlay);
            wantPlaying = false;
            player->Stop();
        }
    }
    // Asked after this tick's commands: a station loaded and started in this tick must not be
    // judged by the state of the one before it.
    const PlayerState state = player ? player->GetState() : PlayerState::Unknown;
    if (Has(TogglePause)) DoTogglePause(state);
    if (Has(DownloadDone)) DoDownloadDone();
    DoResponseTimeout();
    DoPlayingConfirmed(state);
    if (player) DoStallWatch(*player, state);
    DoReconnect(state);
    if (player) DoStreamInfo(*player);
    DoIntro();
    DoMessageTimeouts();
    DoWatchListFile();
    scroller.Update();
}

void InternetRadio::DoDeleteCurrent() {
    if (!Has(DeleteCurrent)) return;
    Clear(DeleteCurrent);
    if (currentStation <= 0) return;
    {
        std::lock_guard<std::mutex> hold(stationsLock);
        if (static_cast<std::size_t>(currentStation) > stations.Count()) return;
        stations.Remove(static_cast<std::size_t>(currentStation - 1));
    }
    SwitchStation(currentStation, false, false);
}

std::wstring InternetRadio::CurrentAddress() {
    if (currentStation == 0) {
        if (Settings::intRadioZeroChannelExtractedLink.empty()) return {};
        Log() << L"Loading OMSI station";
        return Settings::intRadioZeroChannelExtractedLink;
    }
    std::lock_guard<std::mutex> hold(stationsLock);
    if (currentStation < 0 || static_cast<std::size_t>(currentStation) > stations.Count())
        return {};
    const PlaylistItem& entry = stations[static_cast<std::size_t>(currentStation - 1)];
    stationName = entry.title;
    return entry.uri;
}

void InternetRadio::DoLoadStation(libVLCProcess* player) {
    Clear(LoadStation);  // before any skip below raises it again
    ShowNormal();
    if (RadioServices* radio = RadioServices::Active()) radio->SetStatus(Normal);
    if (currentStation == 0 && Settings::intRadioZeroChannelExtractedLink.empty()) {
        // A step onto station 0 without an address goes on in its direction, once: with an
        // empty list it would come back to station 0 at every tick.
        if ((lastStep == 1 || lastStep == -1) && !stationZeroSkipped) {
            Log() << L"OMSI station not available";
            SwitchStation(currentStation + lastStep, false, true);
            stationZeroSkipped = true;
            return;
        }
    }
    const std::wstring address = CurrentAddress();
    if (player) LoadAddress(*player, address);
}

void InternetRadio::LoadAddress(libVLCProcess& player, const std::wstring& address) {
    const auto uri =
        address.empty() ? std::nullopt : WebUri::AbsoluteUri(EncodeUtf8Lenient(address));
    if (!uri || WebUri::Scheme(*uri) == "file") {
        // Nothing to play here: the last station must not go on under this number.
        if (!address.empty()) Log() << L"Not a stream address: " << address;
        player.Stop();
        mediaInfo.clear();
        streamLoaded = false;
        awaitingResponse = false;
        startRequested = false;
        wantPlaying = false;
        streamLive = false;
        Clear(AwaitParse | StartPlay);
        return;
    }
    Log() << "Loading path " << *uri;
    if (player.GetMediaParsedState() == ParseStatus::NotYet) player.StopParsing();
    player.LoadPath(*uri);
    player.DoParseLoaded();
    awaitingResponse = true;
    notResponding = false;
    startRequested = false;
    streamLive = false;
    streamLoaded = true;
    responseTimer.Start();
    mediaInfo.clear();
    // Playing starts beside the parse, not after it: both open the stream, one after the other
    // they would take twice as long. The parse still decides whether this is a stream.
    RaiseActions(AwaitParse | StartPlay);
}

void InternetRadio::DoAwaitParse(libVLCProcess& player) {
    if (player.GetMediaParsedState() != ParseStatus::Done) return;
    Clear(AwaitParse);
    awaitingResponse = false;
    if (RadioServices* radio = RadioServices::Active()) radio->UpdateTrackInfo();
    if (player.GetLength() != 0) {
        Log() << L"Error: This URL does not point to stream";
        player.Stop();
        wantPlaying = false;
        startRequested = false;
        return;
    }
    // A playlist behind the address has been replaced by its first entry, which is not
    // playing yet.
    const PlayerState state = player.GetState();
    if (wantPlaying && state != PlayerState::Playing && state != PlayerState::Opening &&
        state != PlayerState::Buffering)
        RaiseActions(StartPlay);
}

void InternetRadio::DoStartPlay(libVLCProcess& player) {
    Clear(StartPlay);
    if (!Has(AwaitParse)) awaitingResponse = false;  // else the parse tells whether it answers
    Log() << L"Playing...";
    player.Play();
    startRequested = true;
    wantPlaying = true;
    Settings::intRadioLatestStationNo = static_cast<unsigned>(currentStation);
}

void InternetRadio::DoTogglePause(PlayerState state) {
    Clear(TogglePause);
    resumeReconnect = false;
    if (reconnecting) {  // the station is off the air: `5` stops trying
        CancelReconnect();
        return;
    }
    if (state == PlayerState::Playing) RaiseActions(StopPlay);
    if (state == PlayerState::Stopped) RaiseActions(StartPlay);
}

void InternetRadio::DoResponseTimeout() {
    if (!awaitingResponse || !responseTimer.Tick() || notResponding) return;
    if (introActive) {
        introSkipNow = true;
        introSwitched = false;
    }
    Log() << L"Warning: station not responding";
    notResponding = true;
    if (reconnecting && !reconnectWaiting) ScheduleReconnect();
}

void InternetRadio::DoPlayingConfirmed(PlayerState state) {
    if (!startRequested || state != PlayerState::Playing) return;
    awaitingResponse = false;  // it plays: it has answered, whatever its parse still does
    notResponding = false;
    startRequested = false;
    introSwitched = false;
    introSkipNow = false;
    if (introActive) {
        introTimer.SetTickPoint(static_cast<float>(Settings::intro_sec));
        introTimer.Start();
    }
    streamLive = true;
    stableTimer.Start();
    lastPlayTime = -1;
    stallTimer.SetTickPoint(kStallSec);
    stallTimer.Start();
    TakeStationNameFromStream();
    if (reconnecting) {
        Log() << L"Reconnected to station " << currentStation;
        reconnecting = false;
    }
}

// A stream that stopped on its own while its station stays chosen is loaded again after 1 s,
// 2 s, 4 s … at most 30 s; one that then plays for a while starts the back-off over.
void InternetRadio::DoReconnect(PlayerState state) {
    if (!Settings::reconnectStreams) return;
    if (streamLive && stableTimer.Tick()) reconnectDelaySec = 1;
    const bool stopped =
        state == PlayerState::Stopped || state == PlayerState::Ended || state == PlayerState::Error;
    if (streamLive && wantPlaying && stopped) {
        Log() << L"Stream of station " << currentStation << L" stopped";
        streamLive = false;
        reconnecting = true;
        ScheduleReconnect();
    } else if (reconnecting && !reconnectWaiting && startRequested &&
               (state == PlayerState::Ended || state == PlayerState::Error)) {
        startRequested = false;  // this attempt failed after Play
        ScheduleReconnect();
    }
    if (reconnectWaiting && reconnectTimer.Tick()) {
        reconnectWaiting = false;
        Log() << L"Reconnecting station " << currentStation;
        RaiseActions(LoadStation);
    }
}

// The server of a stalled stream keeps the connection open but sends nothing: the player stays
// in its playing state while its time stands still. Such a stream is stopped and counts as
// dropped. The time is asked for once a second.
void InternetRadio::DoStallWatch(libVLCProcess& player, PlayerState state) {
    if (!streamLive || !wantPlaying || state != PlayerState::Playing || !progressTimer.Tick()) return;
    progressTimer.Start();
    const int time = player.GetTime();
    if (time != lastPlayTime) {
        lastPlayTime = time;
        stallTimer.Start();
        return;
    }
    if (!stallTimer.Tick()) return;
    Log() << L"Stream of station " << currentStation << L" stalled";
    player.Stop();
    streamLive = false;
    if (!Settings::reconnectStreams) return;
    reconnecting = true;
    ScheduleReconnect();
}

void InternetRadio::CancelReconnect() {
    Log() << L"Reconnecting station " << currentStation << L" cancelled";
    reconnecting = false;
    reconnectWaiting = false;
    reconnectDelaySec = 1;
    awaitingResponse = false;
    startRequested = false;
    Clear(LoadStation | AwaitParse | StartPlay);
    RaiseActions(StopPlay);
}

void InternetRadio::ScheduleReconnect() {
    Log() << L"Reconnecting station " << currentStation << L" in " << reconnectDelaySec << L" s";
    reconnectWaiting = true;
    reconnectTimer.SetTickPoint(static_cast<float>(reconnectDelaySec));
    reconnectTimer.Start();
    reconnectDelaySec = std::min(reconnectDelaySec * 2, kMaxReconnectDelaySec);
}

void InternetRadio::DoStreamInfo(libVLCProcess& player) {
    if (!player.GetMediaInfoChanged() || !streamLoaded) return;
    LogRepeating() << L"Station info changed";
    player.GetMediaInfo(mediaInfo);
    const std::wstring nowPlaying = MediaText(kNowPlaying);
    const std::wstring title = MediaText(kTitle);
    if (!nowPlaying.empty()) {
        LogRepeating() << L"Now playing: \"" << Generic::FilterDiac(nowPlaying) << L"\"";
        scroller.SetText(nowPlaying);
    } else if (!title.empty()) {
        scroller.SetText(title);
    } else {
        scroller.SetText(stationName);
    }
    TakeStationNameFromStream();
}

// A stream that never played has no name of its own: the player then offers the address's
// last part or nothing, which must not replace the name the driver gave.
void InternetRadio::TakeStationNameFromStream() {
    const std::wstring title = MediaText(kTitle);
    if (!Settings::autoUpdateStationName || currentStation <= 0 || !streamLive || title.empty())
        return;
    std::lock_guard<std::mutex> hold(stationsLock);
    if (static_cast<std::size_t>(currentStation) <= stations.Count())
        stations[static_cast<std::size_t>(currentStation - 1)].title = title;
}

void InternetRadio::DoIntro() {
    if (!introActive || introSwitched) return;
    if (!introSkipNow && !introTimer.Tick()) return;
    SwitchStation(currentStation + 1, false, false);
    introSwitched = true;
    introSkipNow = false;
}

void InternetRadio::DoMessageTimeouts() {
    if (displayMode == DisplayMode::Options && optionsTimer.Tick())
        displayMode = DisplayMode::Normal;
    if (displayMode == DisplayMode::DownloadDone && downloadDoneTimer.Tick())
        displayMode = DisplayMode::Normal;
    if (displayMode == DisplayMode::DownloadBusy && downloadBusyTimer.Tick())
        displayMode = DisplayMode::Normal;
}
