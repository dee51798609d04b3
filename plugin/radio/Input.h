// Numeric entry on the keypad: digits, completed with Enter, aborted with Cancel.
#pragma once
#include <string>

#include "radio/KeyInput.h"

class InputResult {
public:
    InputResult(std::string digits, int fieldWidth)
        : digits_(std::move(digits)), fieldWidth_(fieldWidth) {}

    // `count` characters from `position` (-1: to the end). With alignRight the digits are first
    // right-aligned in a field of the entry's width, and the cut is trimmed of blanks, so a
    // mode can split one entry into fields counted from the right.
    std::string GetStr(int position, int count, bool alignRight) const;
    // The decimal value of GetStr; 0 for an empty or non-numeric text.
    int GetInt(int position, int count, bool alignRight) const;

private:
    std::string digits_;
    int fieldWidth_;
};

class Input {
public:
    void HandleKey(KeyCode code);
    // Appends a digit; at the maximum length the oldest digit is dropped first.
    void AddChar(char digit);
    // Empties the entry; leaves it enabled or disabled as it was.
    void Clear();
    void Enable(bool enable) { enabled_ = enable; }
    bool IsEnabled() const { return enabled_; }
    void SetMaxLen(int length) { maxLength_ = length; }
    bool IsDone() const { return done_; }
    bool IsAborted() const { return aborted_; }
    InputResult GetResult() const { return InputResult(digits_, maxLength_); }
    const std::string& GetDigits() const { return digits_; }

private:
    std::string digits_;
    bool enabled_ = false;
    int maxLength_ = 5;
    bool done_ = false;
    bool aborted_ = false;
};
