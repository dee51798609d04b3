/*
 * Collects keypad digits into a string of bounded length and records Enter and Cancel as flags.
 * The finished entry is cut into numeric fields, optionally counted from the right by padding to
 * the entry's width first.
 */
#include "radio/Input.h"

#include <charconv>

namespace {

std::string TrimBlanks(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string InputResult::GetStr(int position, int count, bool alignRight) const {
    std::string text = digits_;
    if (alignRight && fieldWidth_ > static_cast<int>(text.size())) {
        // Example: digits "42" with width 5 become "   42". GetStr(0, 3, true) then gives "", so
        // GetInt is 0, and GetStr(3, 2, true) gives "42".
        text.insert(0, fieldWidth_ - text.size(), ' ');
    }
    if (position < 0 || position >= static_cast<int>(text.size())) return {};
    // A negative count takes the rest, and substr clamps a count that runs past the end.
    std::size_t length = count < 0 ? std::string::npos : static_cast<std::size_t>(count);
    text = text.substr(position, length);
    return alignRight ? TrimBlanks(text) : text;
}

int InputResult::GetInt(int position, int count, bool alignRight) const {
    std::string text = GetStr(position, count, alignRight);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing non-digits or a value out of int range give 0, not a partial number.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

void Input::HandleKey(KeyCode code) {
    if (code >= Key::Num0 && code <= Key::Num9) {
        // Num0 to Num9 have the codes 0 to 9, so adding the code to '0' gives the digit character.
        AddChar(static_cast<char>('0' + code));
    } else if (code == Key::Cancel) {
        aborted_ = true;
    } else if (code == Key::Enter) {
        done_ = true;
    }
}

void Input::AddChar(char digit) {
    // The loop, not a single erase, also trims an entry that is longer than a maximum lowered
    // after typing.
    if (maxLength_ <= 0) return;
    while (static_cast<int>(digits_.size()) >= maxLength_) digits_.erase(0, 1);
    digits_.push_back(digit);
}

void Input::Clear() {
    digits_.clear();
    done_ = false;
    aborted_ = false;
}
