// Keeps the chosen station on the air: a stream that stops on its own or stalls is loaded
// again after 1 s, 2 s, 4 s … at most 30 s; one that then plays for a while starts the
// back-off over. The mode tells it what the driver asked for and what the player did; it
// answers when the station is to be loaded again.
#pragma once
#include "backend/PlayerState.h"
#include "radio/ClockWrapper.h"

class libVLCProcess;

class StreamReconnect {
public:
    // Play was asked for and no stop since.
    bool IsWanted() const { return wantPlaying; }
    void SetWanted(bool wanted) { wantPlaying = wanted; }
    // The current station reached the playing state.
    bool IsLive() const { return streamLive; }
    // The station dropped and has not played again yet.
    bool IsReconnecting() const { return reconnecting; }
    // An attempt is timed and not yet due.
    bool IsWaiting() const { return reconnectWaiting; }

    // Another station was chosen: nothing of the last one's trying carries over.
    void NewStation();
    // The mode lets go of the player: no stream, no wish and no trying.
    void Leave();
    // The player no longer holds a stream of the station that played.
    void Unload() { streamLive = false; }
    // The station plays: its time is watched from now on; a reconnection has succeeded.
    void OnPlaying(int station);

    // One tick's look at the player's state; true when the station is to be loaded again.
    // `attemptStarted` (Play went out for the current attempt) is cleared when that attempt
    // failed.
    bool Tick(PlayerState state, int station, bool& attemptStarted);
    // Stops a stream whose time stands still while the player says it plays; asks the time
    // once a second.
    void WatchStall(libVLCProcess& player, PlayerState state, int station);
    // Times the next attempt.
    void Schedule(int station);
    // The driver ends the trying (a pause or `5`).
    void Cancel(int station);
    // A game pause cancelled the trying; `ResumeAfterPause` takes it up again.
    void HoldForPause() { resumeAfterPause = true; }
    void ForgetPause() { resumeAfterPause = false; }
    // True when a trying held by the pause starts again now.
    bool ResumeAfterPause(int station);

private:
    void Drop(int station);

    bool wantPlaying = false;
    bool streamLive = false;
    bool reconnecting = false;
    bool reconnectWaiting = false;  // `reconnectTimer` runs towards the next attempt
    bool resumeAfterPause = false;
    int reconnectDelaySec = 1;
    ClockWrapper reconnectTimer;
    ClockWrapper stableTimer{30.0f};  // a stream that plays this long resets the back-off
    // Watching a live stream's time for a stall.
    int lastPlayTime = -1;
    ClockWrapper progressTimer{1.0f};
    ClockWrapper stallTimer;
};
