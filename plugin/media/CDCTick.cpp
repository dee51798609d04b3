// The CD changer's timer work: one pass over the pending events in a fixed order, then the
// clock, the player's state, seeking, the end of a track, the track info and the menu.
#include <algorithm>

#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/CDC.h"
#include "media/MediaURI.h"
#include "radio/RadioServices.h"

void CDC::OnTimerTick() {
    if (loader->IsAlive()) return;
    libVLCProcess* process = Generic::process;
    if (!process) return;
    libVLCProcess& player = *process;
    // The radio asks the state once per tick for everyone; on its own the changer asks.
    RadioServices* radio = RadioServices::Active();
    PlayerState state = radio ? radio->GetPlayerState() : player.GetState();

    if (Has(LoadDisc)) DoLoadDisc(player);
    if (Has(Eject)) DoEject(player);
    if (Has(LoadFinished) && LoadingShownLongEnough()) DoLoadFinished();
    if (Has(StartTrack)) DoStartTrack(player);
    if (Has(WaitParse)) DoWaitParse(player);
    DoPlayPauseSeekEvents(player, state);
    if (Has(GetInfo)) DoGetInfo(player);
    if (Has(NextInfo)) DoNextInfo();
    if (Has(ShowInfo)) DoShowInfo();
    DoTime(player);
    DoPlayerState(player, state);
    DoSeeking(player);
    DoEndOfTrack(player);
    DoScroller();
    DoMenuTimeout();
}

void CDC::DoLoadDisc(libVLCProcess& player) {
    ClearTrackInfo();
    emptyDisc = trayOpen = errorShown = loadFailed = false;
    player.Stop();
    Log() << L"Loading CD " << static_cast<int>(discNumber);
    if (discNumber < 1) discNumber = 1;
    Clear(LoadDisc);
    Set(EndSeek);
    if (discNumber > DiscCount()) {
        // The disc list shrank under us (settings dialog): nothing to load.
        currentCD = nullptr;
        playlist.Clear();
        emptyDisc = true;
        return;
    }
    currentCD = Settings::CDs[discNumber - 1];
    loader->SetCD(currentCD);
    loadStartedMs = ClockWrapper::Now();
    loader->Launch();
}

// A disc that checks in a few milliseconds would only flash "LOADING"; the display keeps it
// long enough to be read, as a changer's mechanism would.
bool CDC::LoadingShownLongEnough() const {
    constexpr std::int64_t kMinLoadingShownMs = 500;
    return ClockWrapper::Now() - loadStartedMs >= kMinLoadingShownMs;
}

void CDC::DoEject(libVLCProcess& player) {
    player.Stop();
    ClearTrackInfo();
    trayOpen = true;
    errorShown = emptyDisc = loadFailed = false;
    playlist.Clear();
    currentItem = nullptr;
    Clear(Eject);
    Set(EndSeek);
}

void CDC::DoLoadFinished() {
    playlist.Clear();
    currentItem = nullptr;
    playlist.Add(loader->GetResult());
    playlist.isUTF8 = loader->GetResult().isUTF8;
    if (loader->Failed()) {
        Log() << L"This virtual disc could not be loaded";
        loadFailed = true;
    } else if (!playlist.Empty()) {
        Set(StartTrack);
        trackNumber = startAtLastTrack ? static_cast<int>(playlist.Count()) : 1;
        Log() << L"Loaded " << playlist.Count() << L" tracks";
    } else {
        Log() << L"This virtual disc is empty";
        emptyDisc = true;
    }
    startAtLastTrack = false;
    Clear(LoadFinished);
}

void CDC::DoStartTrack(libVLCProcess& player) {
    Set(EndSeek);
    trayOpen = errorShown = emptyDisc = loadFailed = false;
    if (playlist.Empty()) return;
    Log() << L"Changing to track " << trackNumber;
    std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(std::max(trackNumber, 1)),
                                              playlist.Count()) -
                        1;
    currentItem = &playlist[index];
    std::optional<std::string> uri = ToAbsoluteURI(currentItem->uri);
    if (uri) {
        player.Stop();
        player.IsMediaEndedReset();  // the end of the track we leave is no longer news
        Log() << L"Track path is " << *uri;
        if (currentCD && currentCD->IsCDDA() && !currentItem->pathOpt.empty())
            player.SetPathOpt(currentItem->pathOpt);
        player.LoadPath(*uri);
        player.DoParseLoaded();
        trackLoaded = true;
    } else {
        Log() << L"Failed to load track - incorrect path";
        currentItem = nullptr;
    }
    if (options.IsShown()) HideMenu();  // also gives Cancel back to the vehicle
    Clear(StartTrack);
    Set(WaitParse);
}

// The parse runs on the player's side; while it is pending the radio ticks every few
// milliseconds, so play goes out within one such tick of the parse's end.
void CDC::DoWaitParse(libVLCProcess& player) {
    ParseStatus parsed = player.GetMediaParsedState();
    player.GetMediaParsedTotally();
    if (parsed == ParseStatus::Done) {
        if (RadioServices* radio = RadioServices::Active()) radio->UpdateTrackInfo();
        trackLength = player.GetLength();
        Log() << L"Track length: " << trackLength << L" ms";
        if (trackLength > 0) {
            Set(Play);
        } else {
            Log() << L"Error: this track has no length. It probably points to stream instead of "
                     L"file.";
            errorShown = true;
        }
    } else if (parsed == ParseStatus::Skipped) {
        Set(Play);
    } else if (parsed == ParseStatus::Failed || parsed == ParseStatus::TimedOut) {
        Log() << L"Track parsing info failed.";
        errorShown = true;
    }
    if (Has(Play) || errorShown) Clear(WaitParse);
}

void CDC::DoPlayPauseSeekEvents(libVLCProcess& player, PlayerState state) {
    // The radio passes a game pause on after the mode's work in a tick: a pause reported since
    // the last tick must already hold a play that would go out now.
    RadioServices* radio = RadioServices::Active();
    const bool pauseReported = Settings::pauseOnGamePause && radio && radio->IsGamePauseReported();
    if (Has(Play) && (pausedByGame || pauseReported)) {
        Log() << L"Game paused: playback waits";
        playHeld = true;
        Clear(Play);
    }
    if (Has(Play)) {
        playHeld = false;
        Log() << L"Playing...";
        player.Play();
        Clear(Play);
        Set(EndSeek);
    }
    if (Has(Pause)) {
        Set(EndSeek);
        player.Pause();
        if (!seek.IsWinding()) blinkClock.Start();
        Clear(Pause);
    }
    if (Has(StartSeeking)) {
        if (!seek.IsWinding()) {
            trackLength = player.GetLength();
            if (trackLength > 0) {
                seek.BeginWinding();
                if (state == PlayerState::Playing) player.Pause();
            }
        }
        Clear(StartSeeking);
    }
    if (Has(EndSeek)) {
        seek.EndWinding();
        Clear(EndSeek);
    }
    if (Has(Seek)) {
        Log() << L"Changing time to " << seek.JumpTarget() << L" ms";
        player.SetTime(seek.JumpTarget());
        Clear(Seek);
    }
}

void CDC::DoTime(libVLCProcess& player) {
    timeMs = IsLoading() ? 0 : player.GetTime();
    if (timeMs > -1) lastTime = timeMs;
    timeSec = timeMs / 1000;
    // A length the player does not know yet would make the remaining time negative.
    int shown = std::max(showRemaining ? trackLength - timeMs : timeMs, 0);
    shownSeconds = static_cast<std::uint16_t>((shown / 1000) % 60);
    shownMinutes = static_cast<std::uint16_t>(shown / 60000);
}

void CDC::DoPlayerState(libVLCProcess& player, PlayerState state) {
    // "PAUSE" belongs to a paused track only. A paused track that ends without a tick seen
    // playing (resumed just before its end, or wound past the end of the last disc) would
    // otherwise keep it on the display, frozen, after the player has stopped.
    if (state != PlayerState::Paused) pauseBlink = false;
    if (state == PlayerState::Error || player.GetErrorState()) {
        errorShown = true;
    } else if (state == PlayerState::Playing) {
        if (options.IsIntro() && timeSec >= Settings::intro_sec) SwitchTrack(trackNumber + 1, true);
        trackLength = player.GetLength();
        if (trackLoaded) {
            Set(GetInfo);
            trackLoaded = false;
        }
    } else if (state == PlayerState::Paused) {
        if (blinkClock.Tick()) {
            pauseBlink = seek.IsWinding() ? false : !pauseBlink;
            blinkClock.Start();
        }
    }
}

void CDC::DoSeeking(libVLCProcess& player) {
    if (!seek.IsWinding()) return;
    pauseBlink = false;
    if (timeMs < 0) {
        // A stopped track (the end of the last disc) has no position to wind from: stepping
        // from -1 would never reach either end, and the keypad would wait on it for ever.
        Set(EndSeek);
        return;
    }
    const std::optional<TrackSeek::Step> step = seek.NextStep(timeMs, trackLength);
    if (!step) return;
    if (step->edge == TrackSeek::Edge::End) SwitchTrack(trackNumber + 1, true);
    if (step->edge != TrackSeek::Edge::None) Set(EndSeek);
    player.SetTime(step->target);
    seek.StepDone();
}

void CDC::DoEndOfTrack(libVLCProcess& player) {
    if (!player.IsMediaEnded()) return;
    player.IsMediaEndedReset();
    // A seek past the end has already asked for the next track or disc: the end that the
    // seek caused must not skip one more.
    if (Has(StartTrack) || Has(LoadDisc)) return;
    Log() << L"End has reached";
    if (!options.IsIntro()) player.Stop();
    if (options.GetRepeat() == CDCPlayOptions::RepeatTrack)
        SwitchTrack(trackNumber, true);
    else
        SwitchTrack(trackNumber + 1, true);
}

void CDC::DoMenuTimeout() {
    if (options.TimedOut()) HideMenu();
}
