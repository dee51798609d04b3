// The plugin's settings page: a tab control with the tabs "CDC", "Internet radio" and "Other".
// It edits the statics of Settings in memory; the file is written at plugin end.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "config/HWNDWrapper.h"

class SettingsDialogTab;

class SettingsDialog : public HWNDDialogWrapper {
public:
    static constexpr int kTabCount = 3;

    explicit SettingsDialog(const void* instance);
    ~SettingsDialog() override;
    SettingsDialog(const SettingsDialog&) = delete;
    SettingsDialog& operator=(const SettingsDialog&) = delete;

    platform::LResult DialogProc(platform::WindowHandle hwnd, unsigned message,
                                 platform::WParam wParam, platform::LParam lParam) override;

    // The host's OK: every tab stores its controls, in the order CDC, Internet radio, Other.
    void Apply();

    bool BrowseForPlaylistFile(std::wstring& path);
    bool BrowseForDirectory(std::wstring& path);
    // Refills the AUX device list from the capture devices and selects the stored one.
    void RefreshDeviceList();
    // Selects the stored AUX device in the list, when the list has it.
    void SelectStoredDevice();
    // The CDC tab's disc controls into disc `index` (0-based) and back; indexes outside the
    // disc list store nothing and show empty controls.
    void SaveCDConfig(int index);
    void LoadCDConfig(int index);
    void UpdateLabelCDCount();
    void SwitchTab(int index, bool fromUser);

    SettingsDialogTab* GetTab(int index) const;
    SettingsDialogTab* GetShownPage() const { return shownPage; }
    // The name of the AUX device chosen in the list; empty when none is.
    std::wstring GetSelectedDevice() const;

private:
    void OnInitDialog();
    void FillStartupModes();
    void OnSize();
    platform::WindowHandle TabHandle(int index) const;

    std::array<SettingsDialogTab*, kTabCount> tabs{};
    platform::WindowHandle tabControl = 0;
    SettingsDialogTab* shownPage = nullptr;
    platform::Rect displayRect;
    std::vector<std::wstring> deviceNames;  // the AUX list's entries point into this by index
};

namespace Generic {
// Opens the file in the user's text editor; nothing happens when none can be started.
void OpenFileInNotepad(const std::wstring& path);
}  // namespace Generic
