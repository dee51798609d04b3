/*
 * The CDC tab holds two checkboxes and a disc editor. An up-down control gives the 1-based disc
 * number, and the page dialog copies the disc controls to and from Settings::CDs. Stepping to
 * another disc and creating a disc both save the controls into the disc being left before loading
 * the next one, so edits survive the switch. Apply stores only the disc shown at that moment.
 */
#include "config/Settings.h"
#include "config/SettingsDialog.h"
#include "config/SettingsDialogTab.h"
#include "config/SettingsDialogTemplates.h"
#include "media/CD.h"
#include "platform/dialog.h"
#include "platform/message_box.h"

using namespace SettingsDialogIds;

namespace {
const wchar_t* const kLimitReached = L"Cannot create new CD. Limit has reached.";
}

SettingsDialogCDCTab::SettingsDialogCDCTab(const void* instance, SettingsDialog* dialog)
    : SettingsDialogTab(kCDCTab, instance, dialog) {}

void SettingsDialogCDCTab::OnInit() {
    platform::SetWindowText(hWnd, L"CDC");
    // With no discs this gives the reversed range 1..0, which OnNotify accepts because it orders
    // the bounds with min and max.
    platform::UpDownSetRange(GetControlByID(kDiscUpDown), 1,
                             static_cast<int>(Settings::CDs.size()));
    // The drive letter field takes a single character.
    platform::EditSetLimit(GetControlByID(kDriveLetter), 1);
    Load();
}

void SettingsDialogCDCTab::Load() {
    SetChecked(kPrevRestartsTrack, Settings::prevRestartsTrack);
    SetChecked(kFastLoad, Settings::fastLoadCD);
    // Load always starts at disc 1, which is index 0.
    platform::UpDownSetPos(GetControlByID(kDiscUpDown), 1);
    dialog->LoadCDConfig(0);
}

void SettingsDialogCDCTab::Apply() {
    Settings::prevRestartsTrack = IsChecked(kPrevRestartsTrack);
    Settings::fastLoadCD = IsChecked(kFastLoad);
    // Only the shown disc is stored here; the others were stored when the user stepped away from
    // them.
    dialog->SaveCDConfig(GetDiscNumber() - 1);
}

int SettingsDialogCDCTab::GetDiscNumber() const {
    return platform::UpDownGetPos(GetControlByID(kDiscUpDown));
}

void SettingsDialogCDCTab::OnCommand(int id, int code) {
    if (code != platform::BN_CLICKED) return;
    std::wstring path;
    switch (id) {
        case kCreate:
            CreateDisc();
            break;
        case kRemove:
            RemoveDisc();
            break;
        case kBrowsePlaylist:
            if (dialog->BrowseForPlaylistFile(path))
                platform::SetDlgItemText(hWnd, kPlaylistFile, path);
            break;
        case kBrowseDirectory:
            if (dialog->BrowseForDirectory(path)) platform::SetDlgItemText(hWnd, kDirectory, path);
            break;
        case kEditPlaylist:
            path = platform::GetDlgItemText(hWnd, kPlaylistFile);
            if (!path.empty()) Generic::OpenFileInNotepad(path);
            break;
        default:
            break;
    }
}

platform::LResult SettingsDialogCDCTab::OnNotify(platform::NotifyHeader& header) {
    if (header.code != platform::UDN_DELTAPOS || header.from != GetControlByID(kDiscUpDown))
        return 0;
    auto& step = reinterpret_cast<platform::NotifyUpDown&>(header);
    int minimum, maximum;
    platform::UpDownGetRange(header.from, minimum, maximum);
    // Example: at position 2 with delta +1 and range 1..3, next is 3, so disc index 1 is saved and
    // index 2 loaded. At position 3, next is 4, which is out of range, so nothing changes.
    int next = step.pos + step.delta;
    if (next >= std::min(minimum, maximum) && next <= std::max(minimum, maximum)) {
        dialog->SaveCDConfig(step.pos - 1);
        dialog->LoadCDConfig(next - 1);
    }
    return 0;
}

// At CDsMax (99) discs, an error box is shown and no disc is added.
void SettingsDialogCDCTab::CreateDisc() {
    if (static_cast<int>(Settings::CDs.size()) >= Settings::CDsMax) {
        platform::ShowMessageBox(hWnd, kLimitReached, L"", platform::MB_ICONERROR);
        return;
    }
    int remembered = GetDiscNumber();
    Settings::CDs.push_back(new CD());
    int count = static_cast<int>(Settings::CDs.size());
    dialog->UpdateLabelCDCount();
    platform::WindowHandle upDown = GetControlByID(kDiscUpDown);
    platform::UpDownSetRange(upDown, 1, count);
    platform::UpDownSetPos(upDown, count);
    // The controls still hold the previous disc, because LoadCDConfig runs only afterwards. The
    // previous disc's index stays valid after the push_back.
    dialog->SaveCDConfig(remembered - 1);
    dialog->LoadCDConfig(count - 1);
}

// The removed disc's controls are not saved.
void SettingsDialogCDCTab::RemoveDisc() {
    int number = GetDiscNumber();
    // Only a disc that the number names can go; a number outside the list removes nothing.
    if (number < 1 || number > static_cast<int>(Settings::CDs.size())) return;
    Settings::RemoveCD(static_cast<std::size_t>(number - 1));
    int count = static_cast<int>(Settings::CDs.size());
    dialog->UpdateLabelCDCount();
    platform::WindowHandle upDown = GetControlByID(kDiscUpDown);
    if (count == 0)
        platform::UpDownSetRange(upDown, 0, 0);
    else
        platform::UpDownSetRange(upDown, 1, count);
    platform::UpDownSetPos(upDown, number);
    // The disc number is read back from the control after the new range is set, so the control's
    // position decides which disc is loaded. With no discs the range is 0..0, and index -1 gives
    // empty controls.
    dialog->LoadCDConfig(GetDiscNumber() - 1);
}
