// The CD changer's play options and the menu that sets them: repeat (off, track, disc, all),
// random and intro. The menu closes a few seconds after its last key.
#pragma once
#include <string>

#include "radio/ClockWrapper.h"
#include "radio/SimpleMenu.h"

class CDCPlayOptions {
public:
    enum RepeatMode { RepeatOff = 0, RepeatTrack = 1, RepeatDisc = 2, RepeatAll = 3 };

    CDCPlayOptions();

    int GetRepeat() const { return repeat; }
    bool IsRandom() const { return random; }
    bool IsIntro() const { return intro; }
    void StopIntro() { intro = false; }

    bool IsShown() const { return shown; }
    // Shows the menu at its next item.
    void ShowNext();
    // Enter on the item shown; false for "CLEAR ALL", after which the menu is to close.
    bool Choose();
    void Hide() { shown = false; }
    // True once when the shown menu has waited long enough for a key.
    bool TimedOut() { return shown && clock.Tick(); }
    // The item shown with its setting.
    std::wstring Text() const;

private:
    static constexpr float kShownSec = 3.0f;

    SimpleMenu menu;
    ClockWrapper clock;
    bool shown = false;
    int repeat = RepeatOff;
    bool random = false;
    bool intro = false;
};
