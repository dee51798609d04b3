// The rotating track information on the CD changer's top row: the first tag's value, then for
// every further tag its name for 5 seconds and its value, cyclically.
#pragma once
#include <string>
#include <vector>

#include "radio/ClockWrapper.h"
#include "radio/TextScroller.h"

class libVLCProcess;

class TrackInfoRotation {
public:
    // What is due once the row has been read.
    enum class Step { None, Next, Show };

    static const char* const kPropertyNames[26];
    static const int kSkippedProperties[6];

    // The tag shown after `current`: the next non-empty value, wrapping, never one of the skipped
    // properties; -1 when a whole cycle finds none.
    static int FindNextIndex(const std::vector<std::string>& values, int current);

    TrackInfoRotation() { scroller.SetLoop(false); }

    // The new track's tags; the rotation starts over with the first.
    void Take(libVLCProcess& player);
    // Nothing of the last track stays.
    void Clear();
    bool HasTags() const { return !values.empty(); }
    // Moves to the next tag with a value; false when there is none (the row stays as it is).
    bool MoveNext();
    // Puts the current tag's name or value on the row.
    void Show();
    // Every tick.
    Step Update();

    const std::wstring& GetText() const { return scroller.GetText(); }
    std::wstring GetScrolledText() const { return scroller.GetScrolledText(); }

private:
    std::vector<std::string> values;
    int index = -1;
    bool showLabel = false;  // the tag's name is shown before its value
    bool fresh = false;      // the first tag of a track shows its value at once
    ClockWrapper clock{5.0f};
    TextScroller scroller;
};
