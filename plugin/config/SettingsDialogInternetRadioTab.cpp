/*
 * The Internet radio tab holds two checkboxes, copied from Settings on Load and back on Apply, and
 * a button that opens the station playlist file in an external application.
 */
#include "config/Settings.h"
#include "config/SettingsDialog.h"
#include "config/SettingsDialogTab.h"
#include "config/SettingsDialogTemplates.h"
#include "platform/dialog.h"

using namespace SettingsDialogIds;

SettingsDialogInternetRadioTab::SettingsDialogInternetRadioTab(const void* instance,
                                                               SettingsDialog* dialog)
    : SettingsDialogTab(kInternetRadioTab, instance, dialog) {}

void SettingsDialogInternetRadioTab::OnInit() {
    platform::SetWindowText(hWnd, L"Internet radio");
    Load();
}

void SettingsDialogInternetRadioTab::Load() {
    SetChecked(kUpdateStationName, Settings::autoUpdateStationName);
    SetChecked(kIgnoreLowQuality, Settings::ignoreLowQualityNewStations);
}

void SettingsDialogInternetRadioTab::Apply() {
    Settings::autoUpdateStationName = IsChecked(kUpdateStationName);
    Settings::ignoreLowQualityNewStations = IsChecked(kIgnoreLowQuality);
}

// Only a click on kEditStations does anything; the file named by GetPlaylistFileName is opened.
void SettingsDialogInternetRadioTab::OnCommand(int id, int code) {
    if (id == kEditStations && code == platform::BN_CLICKED)
        Generic::OpenFileInNotepad(Settings::GetPlaylistFileName());
}
