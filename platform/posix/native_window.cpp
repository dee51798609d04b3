/*
 * X11 helpers that act on a window by its native id through a connection of their own: shaping the
 * window from a per-pixel inside mask, and asking the window manager not to give it input focus.
 * When no display can be opened, HasDisplay is false and both calls return without doing anything.
 */
#include "platform/native_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <mutex>

#include "../common/window_shape.h"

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
    // The mask becomes runs one pixel high; when InsideRuns gives none, nothing is changed.
    auto runs = shape::InsideRuns(width, height, inside);
    if (!display || !runs) return false;
    int eventBase, errorBase;
    if (!XShapeQueryExtension(display, &eventBase, &errorBase)) return false;
    std::vector<XRectangle> rectangles;
    for (const shape::Run& run : *runs)
        rectangles.push_back({static_cast<short>(run.x), static_cast<short>(run.y),
                              static_cast<unsigned short>(run.width), 1});
    // ShapeSet replaces the whole bounding shape with these rectangles, so pixels outside every
    // run become transparent to the pointer and invisible.
    XShapeCombineRectangles(display, static_cast<Window>(window), ShapeBounding, 0, 0,
                            rectangles.data(), static_cast<int>(rectangles.size()), ShapeSet,
                            YXBanded);
    // Sends the request at once, since nothing else on this connection would flush it.
    XFlush(display);
    return true;
}

void RefuseNativeFocus(NativeWindow window) {
    Display* display = SharedDisplay();
    if (!display) return;
    // Keeps the window's existing hints and changes only the input field. XGetWMHints gives null
    // when the window has no hints, and a zeroed struct is used then.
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
