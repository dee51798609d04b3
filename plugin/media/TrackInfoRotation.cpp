/*
 * Rotates one track's tag values through a single scrolling row. Take fills `values` from the
 * player and marks the rotation fresh; MoveNext uses FindNextIndex to pick the next tag and
 * decides whether its name goes first; Show puts that name or value on the scroller and restarts
 * the 5 s clock; Update reports each tick whether to stay, move on, or show the value that follows
 * a name. The usual order is Take, then MoveNext and Show, then Update every tick, acting on its
 * Step.
 */
#include "media/TrackInfoRotation.h"

#include <iterator>

#include "backend/libVLCProcess.h"
#include "media/Utf8Text.h"

// Names used as labels, at the same positions as `values`; Show does nothing for an index at or
// past 26.
const char* const TrackInfoRotation::kPropertyNames[26] = {
    "TITLE",       "ARTIST",    "GENRE",      "COPYRIGHT",   "ALBUM",    "TRACK NUMBER",
    "DESCRIPTION", "RATING",    "YEAR",       "SETTING",     "URL",      "LANGUAGE",
    "NOW PLAYING", "PUBLISHER", "ENCODED BY", "ARTWORK URL", "TRACK ID", "TRACK TOTAL",
    "DIRECTOR",    "SEASON",    "EPISODE",    "SHOWNAME",    "ACTORS",   "ALBUM ARTIST",
    "DISC NUMBER", "DISC TOTAL"};

// Must stay ascending: FindNextIndex walks the list once, so the run 18, 19, 20, 21 is stepped
// across in a single pass (an index of 18 ends at 22).
const int TrackInfoRotation::kSkippedProperties[6] = {10, 15, 18, 19, 20, 21};

// The loop runs count+1 times so that `current` itself can be found again when it is the only tag
// with a value. An empty list gives -1 at once. Example: 12 values, current 9, so 10 is skipped
// and 11 is returned if it is non-empty.
int TrackInfoRotation::FindNextIndex(const std::vector<std::string>& values, int current) {
    const int count = static_cast<int>(values.size());
    int index = current;
    // One full cycle at most: when every shown value is empty there is nothing to find.
    for (int step = 0; step <= count; ++step) {
        ++index;
        if (index >= count) index = 0;
        for (int skip : kSkippedProperties) {
            if (index == skip) ++index;
        }
        // A skip can push the index to count or past it; the next step then wraps to 0.
        if (index < count && !values[index].empty()) return index;
    }
    return -1;
}

void TrackInfoRotation::Take(libVLCProcess& player) {
    // The player keeps the list when it has nothing to say; the last track's tags must not stay.
    values.clear();
    player.GetMediaInfo(values);
    // With -1 the first MoveNext searches from 0, and `fresh` makes that first tag show its value
    // without a label.
    index = -1;
    fresh = true;
}

void TrackInfoRotation::Clear() {
    values.clear();
    index = -1;
    scroller.SetText(L"");
}

bool TrackInfoRotation::MoveNext() {
    const int next = FindNextIndex(values, index);
    if (next < 0) return false;
    // When the same tag is found again (it is the only one with a value), `showLabel` is left
    // alone, so it repeats without its name.
    if (next != index) {
        showLabel = !fresh;
        fresh = false;
    }
    index = next;
    return true;
}

void TrackInfoRotation::Show() {
    if (index < 0 || index >= static_cast<int>(values.size()) ||
        index >= static_cast<int>(std::size(kPropertyNames)))
        return;
    if (showLabel) {
        std::string label = kPropertyNames[index];
        scroller.SetText(std::wstring(label.begin(), label.end()) + L":");
    } else {
        scroller.SetText(DecodeUtf8Lenient(values[index]));
    }
    clock.Start();
    scroller.Start();
}

// Scrollable text moves on once it has scrolled to its end, whatever the clock says; short text
// waits for the clock. After a label the caller gets Show for the value.
TrackInfoRotation::Step TrackInfoRotation::Update() {
    scroller.Update();
    if (scroller.IsScrollable()) return scroller.IsScrolledToEnd() ? Step::Next : Step::None;
    if (!clock.Tick()) return Step::None;
    if (!showLabel) return Step::Next;
    showLabel = false;
    return Step::Show;
}
