/*
 * The Other tab holds the general settings. The position lists store their row straight into the
 * setting: panelAttachPos 0 is Left and 1 is Top, and volumeRangeType 0, 1 and 2 are the three
 * ranges in the order added. The intro up-down steps in fives, and the AUX device goes through the
 * page dialog's device list.
 */
#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "config/SettingsDialog.h"
#include "config/SettingsDialogTab.h"
#include "config/SettingsDialogTemplates.h"
#include "platform/dialog.h"

using namespace SettingsDialogIds;

SettingsDialogOtherTab::SettingsDialogOtherTab(const void* instance, SettingsDialog* dialog)
    : SettingsDialogTab(kOtherTab, instance, dialog) {}

void SettingsDialogOtherTab::OnInit() {
    platform::SetWindowText(hWnd, L"Other");
    // The intro length runs from intro_sec_min to intro_sec_max, that is 5 to 15 seconds.
    platform::UpDownSetRange(GetControlByID(kIntroUpDown), Settings::intro_sec_min,
                             Settings::intro_sec_max);
    for (const wchar_t* side : {L"Left", L"Top"})
        platform::ListAddString(GetControlByID(kAttachPosition), side);
    for (const wchar_t* range : {L"0-33", L"0-25", L"0-20"})
        platform::ListAddString(GetControlByID(kVolumeRange), range);
    // The device list is filled before Load, so the SelectStoredDevice call inside Load finds its
    // entries.
    dialog->RefreshDeviceList();
    // The AUX controls are shown only when auxEnable is set as the tab is created.
    int show = Settings::auxEnable ? platform::SW_SHOW : platform::SW_HIDE;
    for (int id : {kAUXDeviceLabel, kAUXDevice, kAUXRefresh})
        platform::ShowWindow(GetControlByID(id), show);
    Load();
}

void SettingsDialogOtherTab::Load() {
    SetChecked(kPauseOnGamePause, Settings::pauseOnGamePause);
    SetChecked(kConvertCharacters, Settings::convertCharacters);
    SetChecked(kPanelAttach, Settings::panelAttach);
    SetChecked(kPlayPauseKey, Settings::enablePlayPauseKey);
    platform::ListSetCurSel(GetControlByID(kAttachPosition), Settings::panelAttachPos);
    platform::ListSetCurSel(GetControlByID(kVolumeRange),
                            static_cast<int>(Settings::volumeRangeType));
    platform::UpDownSetPos(GetControlByID(kIntroUpDown), Settings::intro_sec);
    dialog->SelectStoredDevice();
}

void SettingsDialogOtherTab::Apply() {
    Settings::pauseOnGamePause = IsChecked(kPauseOnGamePause);
    Settings::convertCharacters = IsChecked(kConvertCharacters);
    Settings::panelAttach = IsChecked(kPanelAttach);
    Settings::intro_sec = platform::UpDownGetPos(GetControlByID(kIntroUpDown));
    Settings::startupModeIndex = platform::ListGetCurSel(GetControlByID(kStartupMode));
    // A device the list does not offer (one that is gone for now) stays stored until the user
    // chooses another.
    std::wstring device = dialog->GetSelectedDevice();
    if (!device.empty()) Settings::auxDevice = device;
    Settings::panelAttachPos = platform::ListGetCurSel(GetControlByID(kAttachPosition));
    Settings::enablePlayPauseKey = IsChecked(kPlayPauseKey);
    Settings::volumeRangeType =
        static_cast<unsigned>(platform::ListGetCurSel(GetControlByID(kVolumeRange)));
    // Both run after the new values are stored: the volume step follows the new volumeRangeType,
    // and FixIntroSeconds sees the new intro_sec.
    Generic::SetupVolumeStep();
    Settings::FixIntroSeconds();
}

void SettingsDialogOtherTab::OnCommand(int id, int code) {
    if (id == kAUXRefresh && code == platform::BN_CLICKED) dialog->RefreshDeviceList();
}

platform::LResult SettingsDialogOtherTab::OnNotify(platform::NotifyHeader& header) {
    if (header.code != platform::UDN_DELTAPOS || header.from != GetControlByID(kIntroUpDown))
        return 0;
    auto& step = reinterpret_cast<platform::NotifyUpDown&>(header);
    // Rewriting the delta makes each arrow step five seconds, e.g. 5, 10, 15.
    if (step.delta > 0) step.delta = 5;
    if (step.delta < 0) step.delta = -5;
    return 0;
}
