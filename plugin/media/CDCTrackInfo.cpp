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

// A disc that is loaded again, empty or gone shows nothing of the last track.
void CDC::ClearTrackInfo() {
    mediaInfo.clear();
    infoIndex = -1;
    Clear(GetInfo | NextInfo | ShowInfo);
    scroller.SetText(L"");
}

int CDC::FindNextInfoIndex(const std::vector<std::string>& values, int current) {
    const int count = static_cast<int>(values.size());
    int index = current;
    // One full cycle at most: when every shown value is empty there is nothing to find.
    for (int step = 0; step <= count; ++step) {
        ++index;
        if (index >= count) index = 0;
        for (int skip : TrackInfoPropertySkipIndexes) {
            if (index == skip) ++index;
        }
        if (index < count && !values[index].empty()) return index;
    }
    return -1;
}

void CDC::DoNextInfo() {
    if (mediaInfo.empty()) return;  // stays pending until tags arrive
    Clear(NextInfo);
    int next = FindNextInfoIndex(mediaInfo, infoIndex);
    if (next < 0) return;  // the row stays as it is
    if (next != infoIndex) {
        showInfoLabel = !infoFresh;
        infoFresh = false;
    }
    infoIndex = next;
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
