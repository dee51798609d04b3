#include "platform/keyboard.h"

#include <array>
#include <atomic>

#include "win32.h"

namespace platform {
namespace {
std::array<std::atomic<bool>, 256> injectedSinceLastQuery{};
}

// The system's own key state, plus the presses a host injected since the last query.
short GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    short state = ::GetAsyncKeyState(virtualKey);
    if (injectedSinceLastQuery[virtualKey].exchange(false)) state |= 1;
    return state;
}

void InjectKeyPress(int virtualKey) {
    if (virtualKey >= 0 && virtualKey <= 255) injectedSinceLastQuery[virtualKey] = true;
}

}  // namespace platform
