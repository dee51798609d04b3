/*
 * Opens its own connection to the default X display on construction and closes it on destruction;
 * each pointer call sends one synthetic XTest event and flushes it, and does nothing when no
 * display or no XTest was found.
 */
#include "FakePointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
::Display* Of(void* display) { return static_cast<::Display*>(display); }
}  // namespace

FakePointer::FakePointer() {
    display = XOpenDisplay(nullptr);
    int event, error, major, minor;
    available = display && XTestQueryExtension(Of(display), &event, &error, &major, &minor);
}

FakePointer::~FakePointer() {
    if (display) XCloseDisplay(Of(display));
}

void FakePointer::MoveTo(int x, int y) {
    if (!available) return;
    // Screen -1 moves the pointer on its current screen.
    XTestFakeMotionEvent(Of(display), -1, x, y, CurrentTime);
    XFlush(Of(display));
}

void FakePointer::LeftButton(bool down) {
    if (!available) return;
    XTestFakeButtonEvent(Of(display), 1, down ? True : False, CurrentTime);
    XFlush(Of(display));
}
