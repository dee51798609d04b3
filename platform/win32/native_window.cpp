// Toolkit windows are ordinary windows here: the system's id is the window handle.
#include "platform/native_window.h"

#include "win32.h"

namespace platform {

bool HasDisplay() { return GetSystemMetrics(SM_CXSCREEN) > 0; }

// The outline becomes a region made of one rectangle per run of marked pixels in a row.
bool SetNativeWindowShape(NativeWindow window, int width, int height,
                          const std::vector<std::uint8_t>& inside) {
    if (width <= 0 || height <= 0 || inside.size() < static_cast<std::size_t>(width) * height)
        return false;
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    if (!shape) return false;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = inside.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int start = x;
            while (x < width && row[x]) ++x;
            HRGN run = CreateRectRgn(start, y, x, y + 1);
            CombineRgn(shape, shape, run, RGN_OR);
            DeleteObject(run);
        }
    }
    // The window owns the region from here on.
    if (SetWindowRgn(reinterpret_cast<HWND>(window), shape, TRUE)) return true;
    DeleteObject(shape);
    return false;
}

void RefuseNativeFocus(NativeWindow window) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_NOACTIVATE);
}

}  // namespace platform
