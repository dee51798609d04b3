// Toolkit windows are ordinary windows here: the system's id is the window handle.
#include "platform/native_window.h"

#include "../common/window_shape.h"
#include "win32.h"

namespace platform {

bool HasDisplay() { return GetSystemMetrics(SM_CXSCREEN) > 0; }

// The outline becomes a region made of the rectangles of its runs.
bool SetNativeWindowShape(NativeWindow window, int width, int height,
                          const std::vector<std::uint8_t>& inside) {
    auto runs = shape::InsideRuns(width, height, inside);
    if (!runs) return false;
    HRGN outline = CreateRectRgn(0, 0, 0, 0);
    if (!outline) return false;
    for (const shape::Run& run : *runs) {
        HRGN rectangle = CreateRectRgn(run.x, run.y, run.x + run.width, run.y + 1);
        CombineRgn(outline, outline, rectangle, RGN_OR);
        DeleteObject(rectangle);
    }
    // The window owns the region from here on.
    if (SetWindowRgn(reinterpret_cast<HWND>(window), outline, TRUE)) return true;
    DeleteObject(outline);
    return false;
}

void RefuseNativeFocus(NativeWindow window) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_NOACTIVATE);
}

}  // namespace platform
