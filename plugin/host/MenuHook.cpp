/*
 * Subclasses the simulator's menu window. When it is shown or its position changes, the panel
 * repositions itself, and then every message goes on to the procedure that was replaced.
 */
#include "host/MenuHook.h"

#include "host/Globals.h"
#include "host/Guard.h"
#include "panel/ExternalPanel.h"

namespace {

platform::WindowProc OMSIMenu3ProcOld = nullptr;

platform::LResult NewOMSIMenu3Proc(platform::WindowHandle window, unsigned message,
                                   platform::WParam wParam, platform::LParam lParam) {
    if ((message == platform::WM_SHOWWINDOW || message == platform::WM_WINDOWPOSCHANGED) &&
        Generic::panel)
        Guarded("the simulator's menu window procedure", [] { Generic::panel->UpdatePanelPos(); });
    // If SetWindowProc gave back no previous procedure, messages fall through to the default
    // procedure.
    if (!OMSIMenu3ProcOld) return platform::DefaultWindowProc(window, message, wParam, lParam);
    return platform::CallWindowProc(OMSIMenu3ProcOld, window, message, wParam, lParam);
}

}  // namespace

void HookOMSIMenu3(platform::WindowHandle menuWindow) {
    if (!menuWindow) return;
    // The replaced procedure is kept so that NewOMSIMenu3Proc can pass every message on to it.
    OMSIMenu3ProcOld = platform::SetWindowProc(menuWindow, &NewOMSIMenu3Proc);
}
