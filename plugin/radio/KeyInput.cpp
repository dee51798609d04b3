/*
 * Names key codes for the log and implements the key source's press detection. A press counts as
 * pending while the current event number differs from the last one handled.
 */
#include "radio/KeyInput.h"

#include "radio/TextHelpers.h"

namespace {
std::int32_t DrawEventNumber() { return Generic::random(0, 9999); }
}  // namespace

std::string Generic::KeyStr(KeyCode code) {
    if (code < 0 || code >= static_cast<KeyCode>(Key::kNames.size())) return {};
    const Key::Name& key = Key::kNames[static_cast<std::size_t>(code)];
    return key.logName ? key.logName : key.name;
}

KeyInputSource::KeyInputSource() {
    // Both numbers start equal, so a new source has no pending press.
    keyEventRandom_ = DrawEventNumber();
    keyEventRandomLast_ = keyEventRandom_;
}

void KeyInputSource::SendKey(KeyCode code) {
    keyPressed_ = code;
    // The fresh number makes the press pending unless it happens to equal the last handled number.
    keyEventRandom_ = DrawEventNumber();
    if (onPress_) onPress_();
}

void KeyInputSource::SetKeyEventRandom(std::int32_t number) {
    if (number == keyEventRandom_) return;  // written again every frame: no press
    keyEventRandom_ = number;
    // Writing back the handled number clears the pending press without a callback.
    if (IsKeyEventRandomChanged() && onPress_) onPress_();
}
