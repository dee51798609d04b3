/*
 * Adds the plugin's settings page to the simulator's options dialog and replaces the dialog's
 * window procedure. Install records the dialog, its page control and its OK button in file-scope
 * state, appends a tab and places the settings dialog over the tab's display area. The replaced
 * procedure reads that state on every message: page-change notifications decide which page is
 * visible, and the OK button's command applies the plugin settings.
 */
#include "host/OptionsDialogHook.h"

#include "config/SettingsDialog.h"
#include "host/Guard.h"
#include "host/Log.h"
#include "platform/dialog.h"

namespace OptionsDialogHook {
namespace {

// These are set by Install and read by the hooked procedure; they keep their initial values if
// Install returns early.
platform::WindowHandle hWndOmsiOptions = 0;
platform::WindowHandle hWndOmsiOptionsTabCtrl = 0;
platform::WindowProc hWndOmsiOptionsOldProc = nullptr;
platform::WindowHandle hWndOmsiOptionsBtnOK = 0;
int tabSettingsIndex = -1;
SettingsDialog* settingsDialog = nullptr;

const wchar_t* const kPageText = L"Wavory options";

// Only tab notifications sent by the dialog's own page control count; notifications from other
// controls pass through untouched.
bool IsPageChange(platform::LParam lParam) {
    auto* header = reinterpret_cast<const platform::NotifyHeader*>(lParam);
    return header && header->from == hWndOmsiOptionsTabCtrl &&
           (header->code == platform::TCN_SELCHANGING || header->code == platform::TCN_SELCHANGE);
}

platform::WindowHandle HostPage() {
    // The simulator's page sheet inside the page control, hidden while the plugin's page is
    // selected.
    return platform::FindChild(hWndOmsiOptionsTabCtrl, "TTabSheet");
}

}  // namespace

bool Install(platform::WindowHandle options, SettingsDialog* dialog) {
    if (!options || !dialog) return true;
    platform::WindowHandle pages = platform::FindChild(options, "TPageControl");
    if (!pages) {
        Log() << L"Failed to obtain OMSI config tab control handle. That means no access to plugin "
                 L"settings from GUI.";
        return false;
    }
    hWndOmsiOptions = options;
    hWndOmsiOptionsTabCtrl = pages;
    settingsDialog = dialog;
    const std::wstring ok = L"OK";
    hWndOmsiOptionsBtnOK = platform::FindChild(options, "TButton", &ok);
    // Appending at the current count puts the page last; with 5 tabs, for example, it gets index
    // 5.
    tabSettingsIndex = platform::TabInsertItem(pages, platform::TabGetItemCount(pages), kPageText);
    dialog->Create(pages);
    platform::Rect area = platform::GetWindowRect(pages);
    // The display rectangle is computed from the control's size at origin 0,0, so the result is
    // relative to the page control in which the dialog was just created.
    platform::Rect display =
        platform::TabGetDisplayRect(pages, {0, 0, area.Width(), area.Height()});
    dialog->SetPosAndSize(display.left, display.top, display.Width(), display.Height());
    // The old procedure is kept so that every message the plugin does not consume still reaches
    // the simulator.
    hWndOmsiOptionsOldProc = platform::SetWindowProc(options, &NewOMSIOptionsProc);
    dialog->PutMessage(platform::WM_SIZE, 0, 0);
    return true;
}

namespace {

// The plugin's part of the options dialog's procedure; true when the message is handled.
bool OnOptionsMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) {
    if (message == platform::WM_NOTIFY && IsPageChange(lParam)) {
        // The selection is read while handling each of the two notifications; when it is the
        // plugin's tab, the message is consumed and the original procedure never sees it.
        if (platform::TabGetCurSel(hWndOmsiOptionsTabCtrl) == tabSettingsIndex) {
            platform::ShowWindow(HostPage(), platform::SW_HIDE);
            settingsDialog->Show(platform::SW_SHOW);
            return true;
        }
        settingsDialog->Show(platform::SW_HIDE);
    } else if (message == platform::WM_SHOWWINDOW && wParam != 0 && lParam == 0) {
        // The dialog always opens on the simulator's own pages.
        settingsDialog->Show(platform::SW_HIDE);
    } else if (message == platform::WM_COMMAND && hWndOmsiOptionsBtnOK &&
               static_cast<platform::WindowHandle>(lParam) == hWndOmsiOptionsBtnOK) {
        Log() << L"OMSI settings dialog OK clicked, applying plugin settings";
        // Returning false afterwards lets the simulator's procedure handle the same click as well.
        settingsDialog->Apply();
    }
    return false;
}

}  // namespace

platform::LResult NewOMSIOptionsProc(platform::WindowHandle window, unsigned message,
                                     platform::WParam wParam, platform::LParam lParam) {
    // A message the plugin handled ends here with result 0; any other goes on to the procedure
    // saved by Install.
    if (Guarded("the options dialog's procedure", false,
                [&] { return OnOptionsMessage(message, wParam, lParam); }))
        return 0;
    return platform::CallWindowProc(hWndOmsiOptionsOldProc, window, message, wParam, lParam);
}

int GetSettingsTabIndex() { return tabSettingsIndex; }

}  // namespace OptionsDialogHook
