/*
 * Builds the host's options dialog from templates: a window with a tab control, OK and Cancel, and
 * the host's own General page placed inside the tab area. With noHost, it builds only a separate
 * settings window instead. Window procedures receive no object, so they reach the dialog through
 * one file-level pointer that the constructor sets. ChoosePage and the buttons act only while the
 * dialog is visible, and SettingsPage locates the plugin's page among the tab control's children.
 */
#include "OptionsDialog.h"

#include <cstdio>

#include "platform/dialog.h"
#include "platform/file_chooser.h"

namespace {

using platform::ControlTemplate;
using platform::ControlType;
using platform::DialogTemplate;

// These are the dialog item ids of the tab control and the two buttons; OptionsProc and Press find
// the controls by them.
constexpr int kPages = 100;
constexpr int kOK = 1;
constexpr int kCancel = 2;

ControlTemplate Control(int id, ControlType type, const wchar_t* text, int x, int y, int w, int h,
                        const char* className = "") {
    ControlTemplate control;
    control.id = id;
    control.type = type;
    control.text = text;
    control.x = x;
    control.y = y;
    control.width = w;
    control.height = h;
    control.className = className;
    return control;
}

DialogTemplate OptionsTemplate() {
    DialogTemplate dialog{L"Options", 400, 300, {}, "Tform_options"};
    dialog.controls = {
        Control(kPages, ControlType::TabControl, L"", 4, 4, 392, 268, "TPageControl"),
        Control(kOK, ControlType::PushButton, L"OK", 286, 280, 50, 14, "TButton"),
        Control(kCancel, ControlType::PushButton, L"Cancel", 342, 280, 50, 14, "TButton"),
    };
    return dialog;
}

// The simulator's own page, standing for its many options.
DialogTemplate HostPageTemplate() {
    DialogTemplate page{L"General", 380, 240, {}, "TTabSheet"};
    page.controls = {
        Control(platform::kNoControlId, ControlType::GroupBox, L"Simulation", 7, 7, 200, 50),
        Control(501, ControlType::CheckBox, L"Show frames per second", 14, 20, 180, 10),
        Control(502, ControlType::CheckBox, L"Pause when the window loses focus", 14, 36, 180, 10),
    };
    return page;
}

DialogTemplate SettingsWindowTemplate() {
    // This window has no controls of its own; in noHost mode it takes the place of the tab page as
    // SettingsPage.
    return DialogTemplate{L"Wavory", 466, 615, {}, "NazwaKlasy"};
}

platform::LResult HostPageProc(platform::WindowHandle, unsigned, platform::WParam,
                               platform::LParam) {
    return 0;
}

// The one dialog of the running stand-in, for its window procedures.
HostOptionsDialog* activeDialog = nullptr;

}  // namespace

HostOptionsDialog::HostOptionsDialog(bool noHost) {
    // The window procedures find the dialog only through this pointer, so the newest dialog
    // receives their messages.
    activeDialog = this;
    if (noHost) {
        // Without the host, only the settings window is created and shown.
        settingsWindow_ =
            platform::CreateDialogIndirect(SettingsWindowTemplate(), 0, &SettingsWindowProc, 0);
        platform::ShowWindow(settingsWindow_, platform::SW_SHOW);
        return;
    }
    options_ = platform::CreateDialogIndirect(OptionsTemplate(), 0, &OptionsProc, 0);
    pages_ = platform::GetDlgItem(options_, kPages);
    platform::TabInsertItem(pages_, 0, L"General");
    hostPage_ = platform::CreateDialogIndirect(HostPageTemplate(), pages_, &HostPageProc, 0);
    // The host page is sized to the tab control's display area, computed from the control's own
    // size at origin 0,0, because the page is its child.
    platform::Rect area = platform::GetWindowRect(pages_);
    platform::Rect display =
        platform::TabGetDisplayRect(pages_, {0, 0, area.Width(), area.Height()});
    platform::MoveWindow(hostPage_, display.left, display.top, display.Width(), display.Height());
    platform::ShowWindow(hostPage_, platform::SW_SHOW);
}

HostOptionsDialog::~HostOptionsDialog() {
    // The pointer is cleared only if no newer dialog has taken it.
    if (activeDialog == this) activeDialog = nullptr;
}

platform::LResult HostOptionsDialog::OptionsProc(platform::WindowHandle window, unsigned message,
                                                 platform::WParam wParam, platform::LParam lParam) {
    HostOptionsDialog* self = activeDialog;
    // Messages that arrive with no live dialog are ignored.
    if (!self) return 0;
    if (message == platform::WM_COMMAND) {
        int id = platform::CommandId(wParam);
        // OK and Cancel only hide the dialog and keep its pages, so Open can show it again.
        if (id == kOK || id == kCancel) platform::ShowWindow(window, platform::SW_HIDE);
        return 1;
    }
    if (message == platform::WM_NOTIFY) {
        auto* header = reinterpret_cast<platform::NotifyHeader*>(lParam);
        if (header && header->from == self->pages_ && header->code == platform::TCN_SELCHANGE) {
            // Tab 0 is the host's General page; any other tab hides it.
            bool own = platform::TabGetCurSel(self->pages_) == 0;
            platform::ShowWindow(self->hostPage_, own ? platform::SW_SHOW : platform::SW_HIDE);
        }
        return 0;
    }
    return 0;
}

platform::LResult HostOptionsDialog::SettingsWindowProc(platform::WindowHandle window,
                                                        unsigned message, platform::WParam,
                                                        platform::LParam) {
    if (message == platform::WM_CLOSE) {
        // Closing the settings window destroys it; SettingsPage and SaveImage then see through
        // IsWindow that it is gone.
        platform::DestroyWindow(window);
        return 1;
    }
    return 0;
}

bool HostOptionsDialog::Open(std::string& error) {
    if (!options_) {
        error = "there is no options dialog without the simulator";
        return false;
    }
    // Each opening starts at the host page, with tab 0 selected.
    platform::TabSetCurSel(pages_, 0);
    platform::ShowWindow(hostPage_, platform::SW_SHOW);
    platform::ShowWindow(options_, platform::SW_SHOW);
    return true;
}

bool HostOptionsDialog::IsOpen() const { return options_ && platform::IsWindowVisible(options_); }

bool HostOptionsDialog::ChoosePage(const std::wstring& text, std::string& error) {
    if (!IsOpen()) {
        error = "the options dialog is not open";
        return false;
    }
    // The tab control is set by the tab's text.
    return platform::UserSetControl(pages_, text, error);
}

bool HostOptionsDialog::Press(int id, std::string& error) {
    if (!IsOpen()) {
        error = "the options dialog is not open";
        return false;
    }
    return platform::UserClickControl(platform::GetDlgItem(options_, id), error);
}

bool HostOptionsDialog::PressOK(std::string& error) { return Press(kOK, error); }
bool HostOptionsDialog::PressCancel(std::string& error) { return Press(kCancel, error); }

platform::WindowHandle HostOptionsDialog::SettingsPage() const {
    // In noHost mode the settings window is the page for as long as it exists, and 0 once it has
    // been closed.
    if (settingsWindow_) return platform::IsWindow(settingsWindow_) ? settingsWindow_ : 0;
    // Otherwise the page is the first dialog among the tab control's children other than the host
    // page.
    for (platform::WindowHandle child : platform::GetChildren(pages_))
        if (child != hostPage_ && platform::IsDialog(child)) return child;
    return 0;
}

bool HostOptionsDialog::SaveImage(const std::string& path, std::string& error) const {
    // The settings window is used when it exists, otherwise the options dialog.
    platform::WindowHandle window = settingsWindow_ ? settingsWindow_ : options_;
    if (!platform::IsWindow(window)) {
        error = "the window is gone";
        return false;
    }
    // A hidden options dialog is refused; the settings window has no such check.
    if (options_ && !IsOpen()) {
        error = "the options dialog is not open";
        return false;
    }
    return platform::SaveDialogImage(window, path, error);
}

void HostOptionsDialog::CloseSettingsWindow() {
    if (settingsWindow_ && platform::IsWindow(settingsWindow_))
        platform::DestroyWindow(settingsWindow_);
}

void HostOptionsDialog::DestroyWindows() {
    CloseSettingsWindow();
    if (options_ && platform::IsWindow(options_)) platform::DestroyWindow(options_);
    // With the handles zeroed, Open and the other actions report that there is no dialog.
    options_ = pages_ = hostPage_ = 0;
}

void AnswerChoosersForScripts() {
    // Every chooser answers cancel at once and logs which kind was asked for, so a running script
    // never waits on one.
    platform::SetChooserHook([](bool folder, std::wstring&) {
        std::printf("%s chooser: cancelled (a script is running)\n", folder ? "folder" : "file");
        std::fflush(stdout);
        return false;
    });
}
