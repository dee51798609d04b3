// The dialogs' widgets on Windows are the windows themselves: the dialog code makes its controls
// as the system's own controls (Button, Edit, ComboBox, SysTabControl32…), and the view wraps
// each window's procedure so that the system's procedure still draws and edits it, what the
// dialog code keeps shows on it, and what a person does to it reaches the dialog code.
#pragma once
#include <string>
#include <vector>

#include "../common/dialog_internal.h"
#include "win32.h"
// After the platform headers (see win32.h).
#include <commctrl.h>
#include <wincodec.h>

namespace platform::dialog_view::native {

struct View {
    WindowProc stateProc = nullptr;     // the dialog code's procedure for the window
    WNDPROC systemProc = nullptr;       // the system control's procedure; null: DefWindowProc
    std::vector<std::wstring> entries;  // what the list or tab control shows now
};

// A copy of the window's view; false for a window the view did not take over.
bool Lookup(WindowHandle window, View& view);
void Remember(WindowHandle window, const View& view);
void Forget(WindowHandle window);

// The view's procedures for controls and for dialogs.
LResult ControlProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
LResult DialogProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam);

// The system's own procedure of the window, or DefWindowProc for a class of our own.
LRESULT CallSystemProc(const View& view, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::dialog_view::native
