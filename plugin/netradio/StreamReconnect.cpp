/*
 * Tracks one station's stream with flags set by the mode's calls and timers polled in `Tick`. A
 * drop, which is either a stop the driver did not ask for or a stall, sets `reconnecting` and
 * schedules an attempt. `Tick` returns true once `reconnectTimer` is due, and each scheduling
 * doubles the next delay, up to 30 s. `OnPlaying` restarts the stall watch and the 30 s stable
 * timer; when that timer ticks, the delay goes back to 1 s.
 */
#include "netradio/StreamReconnect.h"

#include <algorithm>

#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Log.h"

namespace {
constexpr int kMaxReconnectDelaySec = 30;
// A stream whose time stands still this long while the player says "playing" has stalled.
constexpr float kStallSec = 10.0f;
}  // namespace

void StreamReconnect::NewStation() {
    reconnecting = false;
    reconnectWaiting = false;
    resumeAfterPause = false;
    reconnectDelaySec = 1;
}

void StreamReconnect::Leave() {
    wantPlaying = false;
    streamLive = false;
    reconnecting = false;
    reconnectWaiting = false;
    resumeAfterPause = false;
}

void StreamReconnect::OnPlaying(int station) {
    streamLive = true;
    stableTimer.Start();
    lastPlayTime = -1;
    stallTimer.SetTickPoint(kStallSec);
    stallTimer.Start();
    if (reconnecting) {
        Log() << L"Reconnected to station " << station;
        reconnecting = false;
    }
}

bool StreamReconnect::Tick(PlayerState state, int station, bool& attemptStarted) {
    if (!Settings::reconnectStreams) return false;
    // The back-off restarts only after the stream has played 30 s without a break; a stream that
    // drops sooner keeps the grown delay.
    if (streamLive && stableTimer.Tick()) reconnectDelaySec = 1;
    const bool stopped =
        state == PlayerState::Stopped || state == PlayerState::Ended || state == PlayerState::Error;
    if (streamLive && wantPlaying && stopped) {
        Log() << L"Stream of station " << station << L" stopped";
        Drop(station);
    } else if (reconnecting && !reconnectWaiting && attemptStarted &&
               (state == PlayerState::Ended || state == PlayerState::Error)) {
        attemptStarted = false;  // this attempt failed after Play
        Schedule(station);
    }
    if (!reconnectWaiting || !reconnectTimer.Tick()) return false;
    reconnectWaiting = false;
    Log() << L"Reconnecting station " << station;
    return true;
}

// The server of a stalled stream keeps the connection open but sends nothing: the player stays
// in its playing state while its time stands still. Such a stream is stopped and counts as
// dropped.
void StreamReconnect::WatchStall(libVLCProcess& player, PlayerState state, int station) {
    if (!streamLive || !wantPlaying || state != PlayerState::Playing || !progressTimer.Tick())
        return;
    progressTimer.Start();
    const int time = player.GetTime();
    // Any change of time, even backwards, counts as progress and restarts the stall count.
    if (time != lastPlayTime) {
        lastPlayTime = time;
        stallTimer.Start();
        return;
    }
    if (!stallTimer.Tick()) return;
    Log() << L"Stream of station " << station << L" stalled";
    player.Stop();
    streamLive = false;
    // With reconnection off, the stalled stream simply stays stopped.
    if (Settings::reconnectStreams) Drop(station);
}

void StreamReconnect::Drop(int station) {
    streamLive = false;
    reconnecting = true;
    Schedule(station);
}

void StreamReconnect::Schedule(int station) {
    Log() << L"Reconnecting station " << station << L" in " << reconnectDelaySec << L" s";
    reconnectWaiting = true;
    reconnectTimer.SetTickPoint(static_cast<float>(reconnectDelaySec));
    reconnectTimer.Start();
    // E.g. the delays run 1, 2, 4, 8, 16, 30, 30 s, because 16 doubled is 32 and is capped to 30.
    reconnectDelaySec = std::min(reconnectDelaySec * 2, kMaxReconnectDelaySec);
}

void StreamReconnect::Cancel(int station) {
    Log() << L"Reconnecting station " << station << L" cancelled";
    reconnecting = false;
    reconnectWaiting = false;
    // Resetting the delay means a later drop starts again from 1 s.
    reconnectDelaySec = 1;
}

bool StreamReconnect::ResumeAfterPause(int station) {
    if (!resumeAfterPause) return false;
    resumeAfterPause = false;
    Log() << L"Reconnecting station " << station;
    reconnecting = true;
    return true;
}
