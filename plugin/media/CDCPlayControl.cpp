// Choosing discs and tracks: what next, previous, typed numbers and the end of a track lead
// to under the repeat and random settings.
#include "config/Settings.h"
#include "media/CDC.h"
#include "radio/TextHelpers.h"

// Returns true when a disc load is scheduled. Asking for the disc already holding tracks does
// nothing. Out-of-range numbers wrap only under RepeatAll: 0 or less goes to the last disc, above
// the count goes to disc 1. Otherwise nothing changes.
bool CDC::SwitchCD(int number) {
    if (number == discNumber && !playlist.Empty()) return false;
    int count = DiscCount();
    if (number >= 1 && number <= count) {
        discNumber = static_cast<std::uint8_t>(number);
    } else if (number <= 0) {
        if (options.GetRepeat() != CDCPlayOptions::RepeatAll || count < 1) return false;
        discNumber = static_cast<std::uint8_t>(count);
    } else {
        if (options.GetRepeat() != CDCPlayOptions::RepeatAll || count < 1) return false;
        discNumber = 1;
    }
    Set(LoadDisc);
    return true;
}

// Returns true only when a track on this disc is scheduled; a disc change returns false.
bool CDC::SwitchTrack(int track, bool allowDiscChange) {
    if (IsLoading()) return false;
    int count = static_cast<int>(playlist.Count());
    if (options.IsRandom()) {
        // Random mode ignores the requested track.
        trackNumber = count > 0 ? Generic::random(1, count + 1) : 1;
        Set(StartTrack);
        return true;
    }
    if (track >= 1 && track <= count) {
        trackNumber = track;
        Set(StartTrack);
        return true;
    }
    if (track <= 0) {
        if (options.GetRepeat() == CDCPlayOptions::RepeatDisc) {
            trackNumber = count;
            Set(StartTrack);
            return true;
        }
        // Going back past track 1 loads the previous disc, and startAtLastTrack makes
        // DoLoadFinished begin at its last track.
        if (allowDiscChange && SwitchCD(discNumber - 1)) startAtLastTrack = true;
        return false;
    }
    if (options.GetRepeat() == CDCPlayOptions::RepeatDisc) {
        trackNumber = 1;
        Set(StartTrack);
        return true;
    }
    if (allowDiscChange) {
        SwitchCD(discNumber + 1);
        startAtLastTrack = false;
    }
    return false;
}

void CDC::SwitchPrevTrack() {
    // With the setting on, Prev in the first 3 seconds goes to the previous track. Later it
    // restarts the current one.
    if (Settings::prevRestartsTrack && timeSec >= 3)
        SwitchTrack(trackNumber, true);
    else
        SwitchTrack(trackNumber - 1, true);
}

void CDC::RestorePlayInfo() {
    if (DiscCount() == 0) emptyDisc = true;  // nothing configured: say so instead of "CD 0"
    SwitchCD(saved.disc > 0 ? saved.disc : 1);
    if (saved.track > 0) SwitchTrack(saved.track, false);
    // A saved time of -1 means no position was kept.
    if (saved.time > -1) {
        seek.SetJumpTarget(saved.time);
        Set(Seek | Play);
    }
}
