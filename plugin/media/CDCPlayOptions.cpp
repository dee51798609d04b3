/*
 * The four menu items are added in the order of the Item enum, so the menu's current index selects
 * the setting. Choose changes the setting under it and Text shows it. ShowNext and Choose restart
 * the 3-second clock that TimedOut reads.
 */
#include "media/CDCPlayOptions.h"

namespace {
enum Item { Repeat = 0, Random = 1, Intro = 2 };  // then "CLEAR ALL"
}

CDCPlayOptions::CDCPlayOptions() {
    clock.SetTickPoint(kShownSec);
    for (const wchar_t* item : {L"REPEAT", L"RANDOM", L"INTRO", L"CLEAR ALL"}) menu.AddItem(item);
}

void CDCPlayOptions::ShowNext() {
    shown = true;
    menu.MoveNext();
    clock.SetTickPoint(kShownSec);
    clock.Start();
}

bool CDCPlayOptions::Choose() {
    const int item = menu.GetCurrentIndex();
    switch (item) {
        case Repeat:
            // Repeat cycles off, track, disc, all, then wraps: 3 becomes 0.
            repeat = (repeat + 1) % 4;
            break;
        case Random:
            random = !random;
            break;
        case Intro:
            intro = !intro;
            break;
        default:
            repeat = RepeatOff;
            random = intro = false;
            break;
    }
    clock.Start();
    // True for the three settings, so the menu stays open. False for "CLEAR ALL", so the caller
    // hides it.
    return item <= Intro;
}

std::wstring CDCPlayOptions::Text() const {
    static const wchar_t* const kRepeat[] = {L"OFF", L"1", L"DISC", L"ALL"};
    std::wstring text = menu.GetCurrentString() + L" ";
    switch (menu.GetCurrentIndex()) {
        case Repeat:
            return text + kRepeat[repeat];
        case Random:
            return text + (random ? L"ON" : L"OFF");
        case Intro:
            return text + (intro ? L"ON" : L"OFF");
        default:
            return text;
    }
}
