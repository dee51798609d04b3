// The radio keypad's key codes and the key sources that turn presses into events read once per
// tick.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

using KeyCode = std::int32_t;

namespace Key {
constexpr KeyCode Num0 = 0;
constexpr KeyCode Num1 = 1;
constexpr KeyCode Num2 = 2;
constexpr KeyCode Num3 = 3;
constexpr KeyCode Num4 = 4;
constexpr KeyCode Num5 = 5;
constexpr KeyCode Num6 = 6;
constexpr KeyCode Num7 = 7;
constexpr KeyCode Num8 = 8;
constexpr KeyCode Num9 = 9;
constexpr KeyCode Cancel = 10;
constexpr KeyCode Enter = 11;
constexpr KeyCode F1 = 12;
constexpr KeyCode F2 = 13;
constexpr KeyCode F3_SRC = 14;

// The keys' names by code, as the stand-in's scripts and the panel's buttons name them; the
// log shows `logName` where a key has one.
struct Name {
    const char* name;
    const char* logName = nullptr;
};
inline constexpr std::array<Name, 15> kNames = {{
    {"Num0"},
    {"Num1"},
    {"Num2"},
    {"Num3"},
    {"Num4"},
    {"Num5"},
    {"Num6"},
    {"Num7"},
    {"Num8"},
    {"Num9"},
    {"Cancel"},
    {"Enter"},
    {"F1"},
    {"F2"},
    {"F3", "F3 / SRC"},
}};
// The code a key's name names; -1 for no key name.
constexpr KeyCode FromName(std::string_view name) {
    for (std::size_t code = 0; code < kNames.size(); ++code)
        if (name == kNames[code].name) return static_cast<KeyCode>(code);
    return -1;
}
}  // namespace Key

namespace Generic {
// "Num0" … "Num9", "Cancel", "Enter", "F1", "F2", "F3 / SRC"; empty for any other code.
std::string KeyStr(KeyCode code);
}  // namespace Generic

// One place presses come from. A press is pending while the event number differs from the
// one already handled; writing the same number again is no press.
class KeyInputSource {
public:
    KeyInputSource();

    void SetKeyPressed(KeyCode code) { keyPressed_ = code; }
    void SetKeyEventRandom(std::int32_t number);
    // A press with a freshly drawn event number (the panel's buttons).
    void SendKey(KeyCode code);
    KeyCode GetKeyPressed() const { return keyPressed_; }
    bool IsKeyEventRandomChanged() const { return keyEventRandom_ != keyEventRandomLast_; }
    void SyncKeyEventRandom() { keyEventRandomLast_ = keyEventRandom_; }
    // Called when a press becomes pending, so the radio can take it at once.
    void SetOnPress(std::function<void()> onPress) { onPress_ = std::move(onPress); }

private:
    std::function<void()> onPress_;
    KeyCode keyPressed_ = 0;
    std::int32_t keyEventRandom_;
    std::int32_t keyEventRandomLast_;
};
