/*
 * Routes each tab's dialog messages to its virtual hooks and gives the tabs checkbox helpers
 * working on their own window.
 */
#include "config/SettingsDialogTab.h"

#include "platform/dialog.h"

platform::LResult SettingsDialogTab::DialogProc(platform::WindowHandle, unsigned message,
                                                platform::WParam wParam, platform::LParam lParam) {
    switch (message) {
        case platform::WM_INITDIALOG:
            OnInit();
            return 1;
        case platform::WM_DESTROY:
            // Storing on destroy means a tab's controls reach Settings whenever its window closes;
            // this is why the page deletes its tabs before tearing itself down.
            Apply();
            return 1;
        case platform::WM_COMMAND:
            // wParam carries both the control id and the notification code, and the two are split
            // here.
            OnCommand(platform::CommandId(wParam), platform::CommandCode(wParam));
            return 1;
        case platform::WM_NOTIFY: {
            auto* header = reinterpret_cast<platform::NotifyHeader*>(lParam);
            return header ? OnNotify(*header) : 0;
        }
        default:
            return 0;
    }
}

bool SettingsDialogTab::IsChecked(int id) const { return platform::IsDlgButtonChecked(hWnd, id); }

void SettingsDialogTab::SetChecked(int id, bool checked) {
    platform::CheckDlgButton(hWnd, id, checked);
}
