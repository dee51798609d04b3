// The watch on the simulator's menu window: whenever it is shown, hidden, moved or resized, the
// panel takes its place beside it again.
#pragma once
#include "platform/window.h"

// Subclasses `menuWindow`; does nothing for a null handle.
void HookOMSIMenu3(platform::WindowHandle menuWindow);
