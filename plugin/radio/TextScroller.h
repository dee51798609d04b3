// A window of `width` characters over a longer text. A looping text moves out to the left one
// character per step until the window is blank, then comes in from the right edge until its
// start stands at the left again, and starts over.
#pragma once
#include <string>

#include "radio/ClockWrapper.h"

class TextScroller {
public:
    TextScroller();

    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return text_; }
    void Start();
    void Stop() { running_ = false; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool IsRunning() const { return running_; }
    bool IsScrollable() const;
    bool IsScrolledToEnd() const;
    // One step when it is due; the owner calls it every tick.
    void Update();
    std::wstring GetScrolledText() const;

private:
    std::wstring text_;
    float stepInterval_ = 0.5f;
    ClockWrapper clock_;
    int width_ = 20;
    bool running_ = false;
    int scrollPos_ = 0;
    bool loop_ = true;
    bool wrapPhase_ = false;  // false: moving out to the left; true: coming in from the right
};
