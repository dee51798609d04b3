// The CD changer's events for the rotating track information.
#include "media/CDC.h"

void CDC::DoGetInfo(libVLCProcess& player) {
    trackInfo.Take(player);
    Clear(GetInfo);
    Set(NextInfo);
}

// A disc that is loaded again, empty or gone shows nothing of the last track.
void CDC::ClearTrackInfo() {
    trackInfo.Clear();
    Clear(GetInfo | NextInfo | ShowInfo);
}

void CDC::DoNextInfo() {
    if (!trackInfo.HasTags()) return;  // stays pending until tags arrive
    Clear(NextInfo);
    if (trackInfo.MoveNext()) Set(ShowInfo);
}

void CDC::DoShowInfo() {
    Clear(ShowInfo);
    trackInfo.Show();
}

void CDC::DoScroller() {
    switch (trackInfo.Update()) {
        case TrackInfoRotation::Step::Next:
            Set(NextInfo);
            break;
        case TrackInfoRotation::Step::Show:
            Set(ShowInfo);
            break;
        case TrackInfoRotation::Step::None:
            break;
    }
}
