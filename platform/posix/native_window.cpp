#include "platform/native_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <mutex>

namespace platform {
namespace {

// One connection of our own for the calls below; the toolkit keeps its own. Opened on first
// use and kept for the life of the process.
Display* SharedDisplay() {
    static std::once_flag opened;
    static Display* display = nullptr;
    std::call_once(opened, [] { display = XOpenDisplay(nullptr); });
    return display;
}

}  // namespace

bool HasDisplay() { return SharedDisplay() != nullptr; }

bool SetNativeWindowShape(NativeWindow window, int width, int height,
                          const std::vector<std::uint8_t>& inside) {
    Display* display = SharedDisplay();
    if (!display || width <= 0 || height <= 0 ||
        inside.size() < static_cast<std::size_t>(width) * height)
        return false;
    int eventBase, errorBase;
    if (!XShapeQueryExtension(display, &eventBase, &errorBase)) return false;
    // One rectangle per run of inside pixels on a row.
    std::vector<XRectangle> runs;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = inside.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int start = x;
            while (x < width && row[x]) ++x;
            runs.push_back({static_cast<short>(start), static_cast<short>(y),
                            static_cast<unsigned short>(x - start), 1});
        }
    }
    XShapeCombineRectangles(display, static_cast<Window>(window), ShapeBounding, 0, 0, runs.data(),
                            static_cast<int>(runs.size()), ShapeSet, YXBanded);
    XFlush(display);
    return true;
}

void RefuseNativeFocus(NativeWindow window) {
    Display* display = SharedDisplay();
    if (!display) return;
    XWMHints* hints = XGetWMHints(display, static_cast<Window>(window));
    XWMHints fresh{};
    XWMHints* use = hints ? hints : &fresh;
    use->flags |= InputHint;
    use->input = False;
    XSetWMHints(display, static_cast<Window>(window), use);
    if (hints) XFree(hints);
    XFlush(display);
}

}  // namespace platform
