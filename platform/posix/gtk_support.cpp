#include "gtk_support.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "platform/window.h"

namespace platform::gtk {
namespace {

enum class State { Untried, On, Off };
State state = State::Untried;

}  // namespace

bool Ensure() {
    if (state == State::Untried) {
        const char* display = std::getenv("DISPLAY");
        bool ok = display != nullptr && *display != '\0' && gtk_init_check(nullptr, nullptr);
        state = ok ? State::On : State::Off;
        if (ok) AddPumpHook(Pump);
    }
    return state == State::On;
}

void Pump() {
    if (state != State::On) return;
    // Bounded, so a flood of GTK events cannot hold the loop.
    for (int i = 0; i < 100 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

}  // namespace platform::gtk
