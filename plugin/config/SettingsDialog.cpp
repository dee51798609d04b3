/*
 * The settings page's window procedure and the glue between its three tab objects and the statics
 * of Settings. The constructor makes the tab objects; WM_INITDIALOG creates their windows inside
 * the tab control, fills the startup-mode list and the disc count, and shows the first tab, and
 * later tab clicks arrive as WM_NOTIFY and go to SwitchTab. The CDC tab's disc controls are copied
 * into and out of Settings::CDs here, by 0-based index. The AUX device list keeps, as each entry's
 * item data, an index into deviceNames, so the shown description and the stored device name can
 * differ.
 */
#include "config/SettingsDialog.h"

#include <cwctype>
#include <stdexcept>

#include "config/Settings.h"
#include "config/SettingsDialogTab.h"
#include "config/SettingsDialogTemplates.h"
#include "host/Globals.h"
#include "media/CD.h"
#include "platform/audio_sources.h"
#include "platform/dialog.h"
#include "platform/file_chooser.h"
#include "platform/message_box.h"
#include "radio/Radio.h"
#include "radio/TextHelpers.h"

using namespace SettingsDialogIds;

namespace {

// Positions in tabs, matching the order the constructor creates them in: CDC, Internet radio,
// Other.
constexpr int kCDC = 0;
constexpr int kOther = 2;

// Decodes a UTF-8 device string; when utf8_to_wstring throws, towstring is used instead, so a
// badly encoded name still gives a list entry.
std::wstring FromUtf8(const std::string& text) {
    try {
        return utf8_to_wstring(text);
    } catch (const std::exception&) {
        return towstring(text);
    }
}

// Compares character by character after towlower. A prefix longer than the text never matches, and
// an empty prefix always does.
bool StartsWithIgnoringCase(const std::wstring& text, const std::wstring& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
    return true;
}

}  // namespace

// The templates are registered before any tab exists; the tab objects are owned here and deleted
// in the destructor.
SettingsDialog::SettingsDialog(const void* instance) : HWNDDialogWrapper(kPage, instance) {
    RegisterSettingsDialogTemplates(instance);
    tabs = {new SettingsDialogCDCTab(instance, this),
            new SettingsDialogInternetRadioTab(instance, this),
            new SettingsDialogOtherTab(instance, this)};
}

SettingsDialog::~SettingsDialog() {
    // The tabs go first: each leaves its map entry before its window goes, so no tab stores
    // its controls while the dialog is being torn down.
    for (SettingsDialogTab*& tab : tabs) {
        delete tab;
        tab = nullptr;
    }
    // Pairs with the registration in the constructor and comes only after every tab is gone.
    platform::UnregisterDialogTemplates(GetInstanceHandle());
}

// Out-of-range indexes give null, and TabHandle then gives 0, so callers need not check the index
// themselves.
SettingsDialogTab* SettingsDialog::GetTab(int index) const {
    return index >= 0 && index < kTabCount ? tabs[index] : nullptr;
}

platform::WindowHandle SettingsDialog::TabHandle(int index) const {
    SettingsDialogTab* tab = GetTab(index);
    return tab ? tab->GetHandle() : 0;
}

platform::LResult SettingsDialog::DialogProc(platform::WindowHandle, unsigned message,
                                             platform::WParam, platform::LParam lParam) {
    switch (message) {
        case platform::WM_INITDIALOG:
            OnInitDialog();
            return 1;
        case platform::WM_SIZE:
            OnSize();
            return 1;
        // Only a selection change from this page's own tab control switches tabs. fromUser is true
        // because the control already shows the new selection.
        case platform::WM_NOTIFY: {
            auto* header = reinterpret_cast<platform::NotifyHeader*>(lParam);
            if (header && header->from == tabControl && header->code == platform::TCN_SELCHANGE)
                SwitchTab(platform::TabGetCurSel(tabControl), true);
            return 0;
        }
        default:
            return 0;
    }
}

// The tab windows must exist before FillStartupModes and UpdateLabelCDCount, since both write into
// controls found through TabHandle.
void SettingsDialog::OnInitDialog() {
    tabControl = GetControlByID(kTabControl);
    for (int i = 0; i < kTabCount; ++i) {
        tabs[i]->Create(tabControl);
        platform::TabInsertItem(tabControl, i, tabs[i]->GetTextW());
    }
    FillStartupModes();
    UpdateLabelCDCount();
    SwitchTab(0, false);
    // In read-only mode the tab control is hidden and the message control is shown in its place.
    if (Settings::IsReadOnly()) {
        platform::ShowWindow(tabControl, platform::SW_HIDE);
        platform::ShowWindow(GetControlByID(kReadOnlyMessage), platform::SW_SHOW);
    }
}

// Hidden modes are left out of the list, and with no radio the list stays empty. The selection is
// taken from startupModeIndex as a list position.
void SettingsDialog::FillStartupModes() {
    platform::WindowHandle list = platform::GetDlgItem(TabHandle(kOther), kStartupMode);
    platform::ListResetContent(list);
    if (Generic::radio) {
        RazorOraeManager* modes = Generic::radio->GetModeManager();
        for (int i = 0; i < modes->GetModeCount(); ++i) {
            RazorOraeClass* mode = modes->GetMode(i);
            if (mode && !mode->IsHidden()) platform::ListAddString(list, mode->GetName());
        }
    }
    platform::ListSetCurSel(list, Settings::startupModeIndex);
}

// The tab control fills the client area. displayRect is the part of it TabGetDisplayRect leaves
// for pages, and the shown page is sized to fill it.
void SettingsDialog::OnSize() {
    platform::Rect client = GetClientRect();
    platform::MoveWindow(tabControl, 0, 0, client.Width(), client.Height());
    displayRect = platform::TabGetDisplayRect(tabControl, {0, 0, client.Width(), client.Height()});
    if (shownPage)
        shownPage->SetPosAndSize(displayRect.left, displayRect.top, displayRect.Width(),
                                 displayRect.Height());
}

// Out-of-range indexes are ignored. The posted WM_SIZE lets OnSize place the newly shown page in
// displayRect.
void SettingsDialog::SwitchTab(int index, bool fromUser) {
    if (index < 0 || index >= kTabCount) return;
    if (!fromUser) platform::TabSetCurSel(tabControl, index);
    for (int i = 0; i < kTabCount; ++i)
        tabs[i]->Show(i == index ? platform::SW_SHOW : platform::SW_HIDE);
    shownPage = tabs[index];
    Update();
    PutMessage(platform::WM_SIZE, 0, 0);
}

// Each tab stores its own controls, in array order.
void SettingsDialog::Apply() {
    for (SettingsDialogTab* tab : tabs) tab->Apply();
}

// Shows the disc total after a slash, e.g. "/3" for three discs.
void SettingsDialog::UpdateLabelCDCount() {
    platform::SetDlgItemText(TabHandle(kCDC), kDiscCount,
                             L"/" + std::to_wstring(Settings::CDs.size()));
}

// A bad index or a null disc stores nothing. The drive letter keeps only its first character,
// upper-cased ("d" gives 'D'), and an empty field gives '\0'. When no radio button is checked,
// useType keeps its old value.
void SettingsDialog::SaveCDConfig(int index) {
    if (index < 0 || index >= static_cast<int>(Settings::CDs.size()) || !Settings::CDs[index])
        return;
    platform::WindowHandle tab = TabHandle(kCDC);
    CD* cd = Settings::CDs[index];
    cd->directory = platform::GetDlgItemText(tab, kDirectory);
    cd->playlistFile = platform::GetDlgItemText(tab, kPlaylistFile);
    std::wstring letter = platform::GetDlgItemText(tab, kDriveLetter);
    cd->cddaDriveLetter = letter.empty() ? L'\0' : static_cast<wchar_t>(std::towupper(letter[0]));
    if (platform::IsDlgButtonChecked(tab, kPlaylistRadio)) {
        cd->useType = CD::kPlaylist;
    } else if (platform::IsDlgButtonChecked(tab, kDirectoryRadio)) {
        cd->useType = CD::kDirectory;
    } else if (platform::IsDlgButtonChecked(tab, kDriveRadio)) {
        cd->useType = CD::kAudioCD;
    }
    cd->includeSubDirectories = platform::IsDlgButtonChecked(tab, kIncludeSubDirectories);
}

// An index outside the disc list clears every control, and 0 as the radio id unchecks all three
// buttons.
void SettingsDialog::LoadCDConfig(int index) {
    platform::WindowHandle tab = TabHandle(kCDC);
    const CD* cd = index >= 0 && index < static_cast<int>(Settings::CDs.size())
                       ? Settings::CDs[index]
                       : nullptr;
    if (!cd) {
        platform::SetDlgItemText(tab, kDirectory, L"");
        platform::SetDlgItemText(tab, kPlaylistFile, L"");
        platform::SetDlgItemText(tab, kDriveLetter, L"");
        platform::CheckDlgButton(tab, kIncludeSubDirectories, false);
        platform::CheckRadioButton(tab, kPlaylistRadio, kDriveRadio, 0);
        return;
    }
    platform::SetDlgItemText(tab, kDirectory, cd->directory);
    platform::SetDlgItemText(tab, kPlaylistFile, cd->playlistFile);
    platform::SetDlgItemText(tab, kDriveLetter,
                             cd->cddaDriveLetter ? std::wstring(1, cd->cddaDriveLetter) : L"");
    platform::CheckDlgButton(tab, kIncludeSubDirectories, cd->includeSubDirectories);
    // The radio button is picked by its offset from kPlaylistRadio, so the radio ids and the
    // use-type values must line up. A use type outside kPlaylist…kAudioCD checks none.
    bool known = cd->useType >= CD::kPlaylist && cd->useType <= CD::kAudioCD;
    platform::CheckRadioButton(tab, kPlaylistRadio, kDriveRadio,
                               known ? kPlaylistRadio + cd->useType : 0);
}

bool SettingsDialog::BrowseForPlaylistFile(std::wstring& path) {
    // No filter beyond "*": any file can be chosen.
    return platform::ChooseFile(GetHandle(), L"Any file", L"*", path);
}

bool SettingsDialog::BrowseForDirectory(std::wstring& path) {
    return platform::ChooseFolder(GetHandle(), path);
}

// Each entry's item data is the position its name takes in deviceNames, whatever row ListAddString
// gives the entry. The description is shown when the source has one, otherwise the name. The shown
// text also goes to the debug output.
void SettingsDialog::RefreshDeviceList() {
    platform::WindowHandle list = platform::GetDlgItem(TabHandle(kOther), kAUXDevice);
    platform::ListResetContent(list);
    deviceNames.clear();
    for (const platform::AudioSource& source : platform::ListAudioSources()) {
        std::wstring name = FromUtf8(source.name);
        std::wstring shown = source.description.empty() ? name : FromUtf8(source.description);
        platform::OutputDebugString(shown);
        int index = platform::ListAddString(list, shown);
        platform::ListSetItemData(list, index, deviceNames.size());
        deviceNames.push_back(name);
    }
    SelectStoredDevice();
}

void SettingsDialog::SelectStoredDevice() {
    platform::WindowHandle list = platform::GetDlgItem(TabHandle(kOther), kAUXDevice);
    // By its name: the same name first, else the first that begins with it. No name chooses
    // nothing, so that OK leaves the setting alone.
    if (Settings::auxDevice.empty()) return;
    // Example: with the stored name "USB" and the entries "usb mic" and "USB", the exact "USB"
    // wins even though it comes later. With only "usb mic" present, that entry is chosen by
    // prefix. When neither is found, -1 is passed.
    int prefixMatch = -1;
    for (int i = 0; i < platform::ListGetCount(list); ++i) {
        const std::wstring& name = deviceNames[platform::ListGetItemData(list, i)];
        if (name == Settings::auxDevice) {
            platform::ListSetCurSel(list, i);
            return;
        }
        if (prefixMatch < 0 && StartsWithIgnoringCase(name, Settings::auxDevice)) prefixMatch = i;
    }
    platform::ListSetCurSel(list, prefixMatch);
}

// Empty when no row is selected or the row's item data is not a valid index into deviceNames.
std::wstring SettingsDialog::GetSelectedDevice() const {
    platform::WindowHandle list = platform::GetDlgItem(TabHandle(kOther), kAUXDevice);
    int selected = platform::ListGetCurSel(list);
    if (selected < 0) return L"";
    std::uintptr_t index = platform::ListGetItemData(list, selected);
    return index < deviceNames.size() ? deviceNames[index] : L"";
}

namespace Generic {

// Hands the path to the platform's default application for it.
void OpenFileInNotepad(const std::wstring& path) { platform::OpenInDefaultApplication(path); }

}  // namespace Generic
