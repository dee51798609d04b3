// What the window registry answers from its own calls, the same on every platform.
#include "platform/window.h"

namespace platform {

WindowHandle FindTopLevelWindow(const std::string& className) {
    for (WindowHandle window : GetThreadTopLevelWindows())
        if (GetClassName(window) == className) return window;
    return 0;
}

}  // namespace platform
