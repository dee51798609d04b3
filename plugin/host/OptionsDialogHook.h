// The plugin's page "Wavory options" in the simulator's options dialog: the page is inserted
// into the dialog's page control, and the dialog's procedure is hooked so that switching pages
// shows and hides the settings page and the dialog's "OK" applies the settings.
#pragma once
#include "platform/window.h"

class SettingsDialog;

namespace OptionsDialogHook {

// Inserts the page into `options` (the simulator's "Tform_options"; 0 does nothing) and hooks
// the dialog. False when the dialog has no page control.
bool Install(platform::WindowHandle options, SettingsDialog* dialog);

// The hooked procedure of the options dialog.
platform::LResult NewOMSIOptionsProc(platform::WindowHandle window, unsigned message,
                                     platform::WParam wParam, platform::LParam lParam);

// The index of the inserted page; -1 until it is inserted.
int GetSettingsTabIndex();

}  // namespace OptionsDialogHook
