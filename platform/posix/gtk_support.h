// GTK for the platform layer's desktop facilities (clipboard, dialogs). GTK lives on the thread
// that runs the message loop: the first call initialises it there, and from then on every
// PumpMessages also works off GTK's pending events without blocking. Without a display GTK
// stays off and the callers fall back as their facility says.
#pragma once

namespace platform::gtk {

// True when GTK is initialised (on the calling thread, which must be the loop's thread).
bool Ensure();
// Works off GTK's pending events; nothing when GTK is off.
void Pump();

}  // namespace platform::gtk
