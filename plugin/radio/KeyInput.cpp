#include "radio/KeyInput.h"

#include <iterator>

#include "radio/TextHelpers.h"

namespace {
std::int32_t DrawEventNumber() { return Generic::random(0, 9999); }
}  // namespace

std::string Generic::KeyStr(KeyCode code) {
    static const char* const names[] = {"Num0",   "Num1",  "Num2", "Num3", "Num4",
                                        "Num5",   "Num6",  "Num7", "Num8", "Num9",
                                        "Cancel", "Enter", "F1",   "F2",   "F3 / SRC"};
    if (code < 0 || code >= static_cast<KeyCode>(std::size(names))) return {};
    return names[code];
}

KeyInputSource::KeyInputSource() {
    keyEventRandom_ = DrawEventNumber();
    keyEventRandomLast_ = keyEventRandom_;
}

void KeyInputSource::SendKey(KeyCode code) {
    keyPressed_ = code;
    keyEventRandom_ = DrawEventNumber();
    if (onPress_) onPress_();
}

void KeyInputSource::SetKeyEventRandom(std::int32_t number) {
    if (number == keyEventRandom_) return;  // written again every frame: no press
    keyEventRandom_ = number;
    if (IsKeyEventRandomChanged() && onPress_) onPress_();
}
