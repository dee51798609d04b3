/*
 * Advances the text window one character per clock interval (0.5 by default) while the scroller
 * runs. Each due Update takes one step and then rearms the clock.
 */
#include "radio/TextScroller.h"

TextScroller::TextScroller() { clock_.SetTickPoint(stepInterval_); }

void TextScroller::SetText(const std::wstring& text) {
    text_ = text;
    scrollPos_ = 0;
    wrapPhase_ = false;
    // A new text restarts the clock only when it needs scrolling and the scroller is already
    // running.
    if (IsScrollable() && running_) clock_.Start();
}

void TextScroller::Start() {
    scrollPos_ = 0;
    running_ = true;
    wrapPhase_ = false;
    clock_.Start();
}

bool TextScroller::IsScrollable() const { return static_cast<int>(text_.size()) > width_; }

bool TextScroller::IsScrolledToEnd() const {
    if (wrapPhase_) return scrollPos_ >= width_;
    return scrollPos_ >= static_cast<int>(text_.size());
}

void TextScroller::Update() {
    if (!running_ || !clock_.Tick()) return;
    if (IsScrolledToEnd()) {
        if (loop_) {
            wrapPhase_ = !wrapPhase_;
            // With a width of 20, the out phase ends at scrollPos equal to the text length. The in
            // phase then starts at 1 and ends at 20, with the text's start back at the left.
            scrollPos_ = wrapPhase_ ? 1 : 0;
        } else {
            running_ = false;
        }
    } else {
        ++scrollPos_;
    }
    clock_.Start();
}

std::wstring TextScroller::GetScrolledText() const {
    if (!IsScrollable()) return text_;
    if (!wrapPhase_) {
        std::wstring window;
        if (scrollPos_ < static_cast<int>(text_.size())) window = text_.substr(scrollPos_, width_);
        window.resize(width_, L' ');
        return window;
    }
    int shown = scrollPos_ < width_ ? scrollPos_ : width_;
    return std::wstring(width_ - shown, L' ') + text_.substr(0, shown);
}
