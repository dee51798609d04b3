// One tab of the settings page: a dialog of its own inside the page's tab control. Each tab
// loads its controls from the settings when it is created and stores them on Apply, also when
// its window is destroyed.
#pragma once
#include "config/HWNDWrapper.h"

class SettingsDialog;

class SettingsDialogTab : public HWNDDialogWrapper {
public:
    SettingsDialogTab(int resource, const void* instance, SettingsDialog* dialog)
        : HWNDDialogWrapper(resource, instance), dialog(dialog) {}

    platform::LResult DialogProc(platform::WindowHandle hwnd, unsigned message,
                                 platform::WParam wParam, platform::LParam lParam) override;
    virtual void Apply() = 0;
    virtual void Load() = 0;

protected:
    // WM_INITDIALOG: title, controls, then Load().
    virtual void OnInit() = 0;
    virtual void OnCommand(int /*id*/, int /*code*/) {}
    // WM_NOTIFY; the result goes back to the control.
    virtual platform::LResult OnNotify(platform::NotifyHeader& /*header*/) { return 0; }

    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);

    SettingsDialog* dialog;
};

class SettingsDialogCDCTab : public SettingsDialogTab {
public:
    SettingsDialogCDCTab(const void* instance, SettingsDialog* dialog);
    void Apply() override;
    void Load() override;
    // The number of the disc shown, 1-based (0 when there are no discs).
    int GetDiscNumber() const;

protected:
    void OnInit() override;
    void OnCommand(int id, int code) override;
    platform::LResult OnNotify(platform::NotifyHeader& header) override;

private:
    void CreateDisc();
    void RemoveDisc();
};

class SettingsDialogInternetRadioTab : public SettingsDialogTab {
public:
    SettingsDialogInternetRadioTab(const void* instance, SettingsDialog* dialog);
    void Apply() override;
    void Load() override;

protected:
    void OnInit() override;
    void OnCommand(int id, int code) override;
};

class SettingsDialogOtherTab : public SettingsDialogTab {
public:
    SettingsDialogOtherTab(const void* instance, SettingsDialog* dialog);
    void Apply() override;
    void Load() override;

protected:
    void OnInit() override;
    void OnCommand(int id, int code) override;
    platform::LResult OnNotify(platform::NotifyHeader& header) override;
};
