// The rotating track information on the top row: the first tag's value, then for every further
// tag its name for 5 seconds and its value, cyclically.
#include <algorithm>

#include "backend/libVLCProcess.h"
#include "media/CDC.h"
#include "media/Utf8Text.h"

void CDC::DoGetInfo(libVLCProcess& player) {
    // The player keeps the list when it has nothing to say; the last track's tags must not stay.
    mediaInfo.clear();
    player.GetMediaInfo(mediaInfo);
    infoIndex = -1;
    infoFresh = true;
    Clear(GetInfo);
    Set(NextInfo);
}

void CDC::DoNextInfo() {
    if (mediaInfo.empty()) return;  // stays pending until tags arrive
    const int count = static_cast<int>(mediaInfo.size());
    const int oldIndex = infoIndex;
    bool found = false;
    // One full cycle at most: when every shown tag is empty the row stays as it is.
    for (int step = 0; step <= count && !found; ++step) {
        ++infoIndex;
        if (infoIndex >= count) infoIndex = 0;
        for (int skip : TrackInfoPropertySkipIndexes) {
            if (infoIndex == skip) ++infoIndex;
        }
        found = infoIndex < count && !mediaInfo[infoIndex].empty();
    }
    Clear(NextInfo);
    if (!found) {
        infoIndex = oldIndex;
        return;
    }
    if (infoIndex != oldIndex) {
        showInfoLabel = !infoFresh;
        infoFresh = false;
    }
    Set(ShowInfo);
}

void CDC::DoShowInfo() {
    Clear(ShowInfo);
    if (infoIndex < 0 || infoIndex >= static_cast<int>(mediaInfo.size()) ||
        infoIndex >= static_cast<int>(std::size(TrackInfoPropertyStrings)))
        return;
    if (showInfoLabel) {
        std::string label = TrackInfoPropertyStrings[infoIndex];
        scroller.SetText(std::wstring(label.begin(), label.end()) + L":");
    } else {
        scroller.SetText(DecodeUtf8Lenient(mediaInfo[infoIndex]));
    }
    infoClock.Start();
    scroller.Start();
}

void CDC::DoScroller() {
    scroller.Update();
    if (scroller.IsScrollable()) {
        if (scroller.IsScrolledToEnd()) Set(NextInfo);
        return;
    }
    if (!infoClock.Tick()) return;
    if (showInfoLabel) {
        showInfoLabel = false;
        Set(ShowInfo);
    } else {
        Set(NextInfo);
    }
}
