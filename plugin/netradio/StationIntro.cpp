/*
 * Times the intro scan with `timer`, which is reloaded from `Settings::intro_sec` on every start
 * so that a changed setting takes effect. `switched` blocks `Due` between a step and the next
 * station playing. `skipNow` lets `Due` fire without waiting for the timer.
 */
#include "netradio/StationIntro.h"

#include "config/Settings.h"

StationIntro::StationIntro() { timer.SetTickPoint(static_cast<float>(Settings::intro_sec)); }

void StationIntro::StartTimer() {
    timer.SetTickPoint(static_cast<float>(Settings::intro_sec));
    timer.Start();
}

bool StationIntro::Toggle() {
    active = !active;
    if (!active) return false;
    switched = true;
    skipNow = false;
    StartTimer();
    return true;
}

void StationIntro::SkipNow() {
    if (!active) return;
    skipNow = true;
    switched = false;
}

void StationIntro::OnPlaying() {
    switched = false;
    skipNow = false;
    if (active) StartTimer();
}

bool StationIntro::Due() {
    if (!active || switched) return false;
    if (!skipNow && !timer.Tick()) return false;
    switched = true;
    skipNow = false;
    return true;
}
