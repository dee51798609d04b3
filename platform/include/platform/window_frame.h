// Windows that draw themselves can offer their current frame as a picture, so tools and tests
// can save what the window shows.
#pragma once
#include <functional>
#include <string>

#include "platform/window.h"

namespace platform {

// Saves the window's current frame as a PNG file at `path`; false when it cannot.
using FrameSaver = std::function<bool(const std::string& path)>;

// Registers (or with an empty saver removes) the saver of a window.
void SetWindowFrameSaver(WindowHandle window, FrameSaver saver);
// False when the window offers no frame or saving failed.
bool SaveWindowFrame(WindowHandle window, const std::string& path);

}  // namespace platform
