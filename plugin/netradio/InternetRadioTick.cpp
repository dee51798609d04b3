// The internet radio's timer tick: the pending actions and the player's state, in order.
#include <algorithm>

#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/Utf8Text.h"
#include "netradio/InternetRadio.h"
#include "netradio/StationDownload.h"
#include "netradio/WebUri.h"
#include "radio/RadioServices.h"
#include "radio/TextHelpers.h"

namespace {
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
            reconnect.SetWanted(false);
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
    if (player) reconnect.WatchStall(*player, state, currentStation);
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
        reconnect.SetWanted(false);
        reconnect.Unload();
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
    reconnect.Unload();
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
        reconnect.SetWanted(false);
        startRequested = false;
        return;
    }
    // A playlist behind the address has been replaced by its first entry, which is not
    // playing yet.
    const PlayerState state = player.GetState();
    if (reconnect.IsWanted() && state != PlayerState::Playing && state != PlayerState::Opening &&
        state != PlayerState::Buffering)
        RaiseActions(StartPlay);
}

void InternetRadio::DoStartPlay(libVLCProcess& player) {
    Clear(StartPlay);
    if (!Has(AwaitParse)) awaitingResponse = false;  // else the parse tells whether it answers
    Log() << L"Playing...";
    player.Play();
    startRequested = true;
    reconnect.SetWanted(true);
    Settings::intRadioLatestStationNo = static_cast<unsigned>(currentStation);
}

void InternetRadio::DoTogglePause(PlayerState state) {
    Clear(TogglePause);
    reconnect.ForgetPause();
    if (reconnect.IsReconnecting()) {  // the station is off the air: `5` stops trying
        CancelReconnect();
        return;
    }
    if (state == PlayerState::Playing) RaiseActions(StopPlay);
    if (state == PlayerState::Stopped) RaiseActions(StartPlay);
}

void InternetRadio::DoResponseTimeout() {
    if (!awaitingResponse || !responseTimer.Tick() || notResponding) return;
    intro.SkipNow();
    Log() << L"Warning: station not responding";
    notResponding = true;
    if (reconnect.IsReconnecting() && !reconnect.IsWaiting()) reconnect.Schedule(currentStation);
}

void InternetRadio::DoPlayingConfirmed(PlayerState state) {
    if (!startRequested || state != PlayerState::Playing) return;
    awaitingResponse = false;  // it plays: it has answered, whatever its parse still does
    notResponding = false;
    startRequested = false;
    intro.OnPlaying();
    reconnect.OnPlaying(currentStation);
    TakeStationNameFromStream();
}

void InternetRadio::DoReconnect(PlayerState state) {
    if (reconnect.Tick(state, currentStation, startRequested)) RaiseActions(LoadStation);
}

void InternetRadio::CancelReconnect() {
    reconnect.Cancel(currentStation);
    awaitingResponse = false;
    startRequested = false;
    Clear(LoadStation | AwaitParse | StartPlay);
    RaiseActions(StopPlay);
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
    if (!Settings::autoUpdateStationName || currentStation <= 0 || !reconnect.IsLive() ||
        title.empty())
        return;
    std::lock_guard<std::mutex> hold(stationsLock);
    if (static_cast<std::size_t>(currentStation) <= stations.Count())
        stations[static_cast<std::size_t>(currentStation - 1)].title = title;
}

void InternetRadio::DoIntro() {
    if (intro.Due()) SwitchStation(currentStation + 1, false, false);
}

void InternetRadio::DoDownloadDone() {
    Clear(DownloadDone);
    download->TakeReport();
    RadioServices* radio = RadioServices::Active();
    const bool radioOwnsDisplay = radio && radio->GetStatus() != RadioStatus::Normal;
    if (displayMode == DisplayMode::Normal && !radioOwnsDisplay)
        displayMode = download->ShowReport();
}

void InternetRadio::DoMessageTimeouts() {
    if (displayMode == DisplayMode::Options && optionsTimer.Tick())
        displayMode = DisplayMode::Normal;
    if (download->Expired(displayMode)) displayMode = DisplayMode::Normal;
}
