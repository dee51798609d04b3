// What the system's own windows offer beyond drawing: whether a display exists at all, shaped
// (non-rectangular) outlines and windows that never take the keyboard focus. The windows
// themselves are made by a toolkit (SFML); these work on the system's id of such a window.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// The system's id of a toolkit window (an X11 window id on Linux).
using NativeWindow = std::uintptr_t;

// True when windows can be shown: a display server answers.
bool HasDisplay();

// Cuts the window's outline to the pixels marked in `inside` (row-major, width × height,
// non-zero = part of the window). False when the system cannot shape windows; the window
// then stays rectangular.
bool SetNativeWindowShape(NativeWindow window, int width, int height,
                          const std::vector<std::uint8_t>& inside);

// Asks the window manager never to give the window the keyboard focus.
void RefuseNativeFocus(NativeWindow window);

}  // namespace platform
