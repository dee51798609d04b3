/*
 * InjectKeyPress sets a per-key "pressed" flag, and GetAsyncKeyState atomically reads and clears
 * it, so each press reports 1 exactly once.
 */
#include "platform/keyboard.h"

#include <array>
#include <atomic>

namespace platform {
namespace {
std::array<std::atomic<bool>, 256> pressedSinceLastQuery{};
}

short GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    return pressedSinceLastQuery[virtualKey].exchange(false) ? 1 : 0;
}

void InjectKeyPress(int virtualKey) {
    if (virtualKey >= 0 && virtualKey <= 255) pressedSinceLastQuery[virtualKey] = true;
}

}  // namespace platform
