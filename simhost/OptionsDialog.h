// The simulator's options dialog as the plugin finds it: a window of class "Tform_options"
// with a "TPageControl" holding the simulator's own page ("TTabSheet") and the buttons "OK"
// and "Cancel". Without the simulator (--no-host) there is instead the window of class
// "NazwaKlasy" in which the plugin shows its settings page. Real windows where a display
// exists.
#pragma once
#include <string>

#include "platform/window.h"

class HostOptionsDialog {
public:
    explicit HostOptionsDialog(bool noHost);
    ~HostOptionsDialog();
    HostOptionsDialog(const HostOptionsDialog&) = delete;
    HostOptionsDialog& operator=(const HostOptionsDialog&) = delete;

    // As the user opens the dialog: it shows the simulator's own page.
    bool Open(std::string& error);
    bool IsOpen() const;
    // As the user clicks the page's tab, OK or Cancel.
    bool ChoosePage(const std::wstring& text, std::string& error);
    bool PressOK(std::string& error);
    bool PressCancel(std::string& error);

    // The window that holds the plugin's settings page (0 when the plugin put none there).
    platform::WindowHandle SettingsPage() const;
    // The dialog's window (the settings window without the simulator) as a PNG file.
    bool SaveImage(const std::string& path, std::string& error) const;

    // Without the simulator: the settings window closes, so the plugin's tabs store what they
    // show. Before the plugin is finalized.
    void CloseSettingsWindow();
    // The windows go while the plugin that hooked them is still loaded.
    void DestroyWindows();

private:
    static platform::LResult OptionsProc(platform::WindowHandle window, unsigned message,
                                         platform::WParam wParam, platform::LParam lParam);
    static platform::LResult SettingsWindowProc(platform::WindowHandle window, unsigned message,
                                                platform::WParam wParam, platform::LParam lParam);
    bool Press(int id, std::string& error);

    platform::WindowHandle options_ = 0;
    platform::WindowHandle pages_ = 0;
    platform::WindowHandle hostPage_ = 0;
    platform::WindowHandle settingsWindow_ = 0;
};

// While a script runs nobody can answer a file or folder chooser: they are printed and
// cancelled, as message boxes are printed.
void AnswerChoosersForScripts();
