/*
 * Builds the settings page and its three tabs as dialog templates in code, and registers each one
 * under its resource id for a module. Each tab function returns a DialogTemplate whose controls
 * list is built with Control, which sets every field of a ControlTemplate. Label is the shorthand
 * for static text that needs no id. RegisterSettingsDialogTemplates is the only entry point: it
 * builds all four templates and hands them to platform::RegisterDialogTemplate. Each up-down
 * control carries CS_SETBUDDYINT and names as its buddy the id of the edit box to its left.
 */
#include "config/SettingsDialogTemplates.h"

#include "platform/dialog.h"

namespace {

using namespace SettingsDialogIds;
using platform::ControlTemplate;
using platform::ControlType;
using platform::DialogTemplate;
using platform::kNoControlId;

// Copies every argument into its matching field. Style defaults to 0 (no flags) and buddy to 0;
// only the two up-down controls pass a buddy, the id of their edit box.
ControlTemplate Control(int id, ControlType type, const wchar_t* text, int x, int y, int w, int h,
                        std::uint32_t style = 0, int buddy = 0) {
    ControlTemplate control;
    control.id = id;
    control.type = type;
    control.text = text;
    control.x = x;
    control.y = y;
    control.width = w;
    control.height = h;
    control.style = style;
    control.buddy = buddy;
    return control;
}

// Static text with kNoControlId, so no code can look it up by id. The height defaults to 8, the
// same height as the one-line labels built with Control, such as kDiscCount.
ControlTemplate Label(const wchar_t* text, int x, int y, int w, int h = 8) {
    return Control(kNoControlId, ControlType::Label, text, x, y, w, h);
}

// The outer page is 370 by 157. A tab control starts at y 10 and is 146 high, so it reaches 156.
// The read-only notice sits in the 10-high strip above it and is created with CS_HIDDEN, so it
// does not show when the page opens.
DialogTemplate Page() {
    DialogTemplate page{L"", 370, 157, {}, {}};
    page.controls = {
        Control(kTabControl, ControlType::TabControl, L"", 0, 10, 370, 146),
        Control(kReadOnlyMessage, ControlType::Label,
                L"If you see this message, that means your settings file is marked as read-only.",
                0, 0, 250, 8, platform::CS_HIDDEN),
    };
    return page;
}

// The disc tab has a read-only disc-number edit with its up-down, a "/99" count label, and the
// Create and Remove buttons. Below them, a Source group holds three radio buttons (playlist,
// directory, drive), each followed by its own edit and buttons. The fast-loading check box is 18
// high, where the other check boxes are 10.
DialogTemplate CDCTab() {
    DialogTemplate tab{L"", 344, 156, {}, {}};
    tab.controls = {
        Label(L"CD no. :", 7, 9, 44),
        Control(kDiscNumber, ControlType::Edit, L"", 52, 7, 24, 12, platform::CS_READONLY),
        Control(kDiscUpDown, ControlType::UpDown, L"", 76, 7, 10, 12, platform::CS_SETBUDDYINT,
                kDiscNumber),
        Control(kDiscCount, ControlType::Label, L"/99", 90, 9, 30, 8),
        Control(kCreate, ControlType::PushButton, L"Create", 126, 6, 50, 14),
        Control(kRemove, ControlType::PushButton, L"Remove", 180, 6, 50, 14),
        Control(kSourceGroup, ControlType::GroupBox, L"Source:", 7, 26, 330, 86),
        Control(kPlaylistRadio, ControlType::RadioButton, L"Playlist:", 14, 39, 70, 10),
        Control(kPlaylistFile, ControlType::Edit, L"", 86, 38, 150, 12),
        Control(kBrowsePlaylist, ControlType::PushButton, L"Browse", 240, 37, 44, 14),
        Control(kEditPlaylist, ControlType::PushButton, L"Edit", 288, 37, 40, 14),
        Control(kDirectoryRadio, ControlType::RadioButton, L"Directory:", 14, 57, 70, 10),
        Control(kDirectory, ControlType::Edit, L"", 86, 56, 150, 12),
        Control(kBrowseDirectory, ControlType::PushButton, L"Browse", 240, 55, 44, 14),
        Control(kIncludeSubDirectories, ControlType::CheckBox, L"Include subdirectories", 86, 72,
                150, 10),
        Control(kDriveRadio, ControlType::RadioButton, L"CDDA drive:", 14, 92, 70, 10),
        Control(kDriveLetter, ControlType::Edit, L"", 86, 91, 16, 12, platform::CS_UPPERCASE),
        Control(kPrevRestartsTrack, ControlType::CheckBox,
                L"PREV restarts track (if played more than 3 seconds)", 7, 120, 330, 10),
        Control(kFastLoad, ControlType::CheckBox,
                L"Fast loading (don't check tracks, adds everything from playlist/directory)", 7,
                134, 330, 18),
    };
    return tab;
}

// Three controls are stacked at x 7: one push button and two check boxes.
DialogTemplate InternetRadioTab() {
    DialogTemplate tab{L"", 310, 176, {}, {}};
    tab.controls = {
        Control(kEditStations, ControlType::PushButton, L"Edit radio stations", 7, 7, 90, 14),
        Control(kUpdateStationName, ControlType::CheckBox, L"Update station name in playlist", 7,
                28, 290, 10),
        Control(kIgnoreLowQuality, ControlType::CheckBox,
                L"Ignore new stations that has < 96 kbps bitrate with audio/mpeg format", 7, 42,
                290, 10),
    };
    return tab;
}

// The intro-time edit and its up-down pair up the same way as the disc number on the disc tab. The
// radio panel group box has no id. The AUX device list is created with CS_SORT, so its entries are
// kept sorted. Unlike the other labels here, the AUX device label has an id of its own, so code
// can address it like any other control.
DialogTemplate OtherTab() {
    DialogTemplate tab{L"", 349, 196, {}, {}};
    tab.controls = {
        Label(L"Intro time:", 7, 9, 58),
        Control(kIntroTime, ControlType::Edit, L"", 68, 7, 24, 12, platform::CS_READONLY),
        Control(kIntroUpDown, ControlType::UpDown, L"", 92, 7, 10, 12, platform::CS_SETBUDDYINT,
                kIntroTime),
        Label(L"seconds", 106, 9, 40),
        Label(L"Startup mode:", 7, 28, 58),
        Control(kStartupMode, ControlType::DropDownList, L"", 68, 25, 100, 14),
        Control(kNoControlId, ControlType::GroupBox, L"Radio panel options", 7, 44, 330, 48),
        Control(kPanelAttach, ControlType::CheckBox, L"Attach panel to game menu", 14, 56, 150, 10),
        Label(L"Attach position: ", 14, 73, 60),
        Control(kAttachPosition, ControlType::DropDownList, L"", 76, 70, 50, 14),
        Label(L"side of game menu", 130, 73, 80),
        Label(L"Volume range:", 7, 101, 58),
        Control(kVolumeRange, ControlType::DropDownList, L"", 68, 98, 50, 14),
        Control(kConvertCharacters, ControlType::CheckBox,
                L"Convert diacritic characters to normal (e.g. \u00e4 to a, \u0107 to c, etc.)", 7,
                118, 330, 10),
        Control(kPauseOnGamePause, ControlType::CheckBox,
                L"Pause when game was paused (and resume when unpaused)", 7, 132, 330, 10),
        Control(kPlayPauseKey, ControlType::CheckBox, L"Enable Play/Pause key support", 7, 146, 330,
                10),
        Control(kAUXDeviceLabel, ControlType::Label, L"AUX device:", 7, 165, 58, 8),
        Control(kAUXDevice, ControlType::DropDownList, L"", 68, 162, 200, 14, platform::CS_SORT),
        Control(kAUXRefresh, ControlType::PushButton, L"Refresh", 272, 161, 50, 14),
    };
    return tab;
}

}  // namespace

// Each call builds the four templates anew and registers them under the ids from
// SettingsDialogIds, for the module passed in.
void RegisterSettingsDialogTemplates(const void* module) {
    platform::RegisterDialogTemplate(module, kPage, Page());
    platform::RegisterDialogTemplate(module, kCDCTab, CDCTab());
    platform::RegisterDialogTemplate(module, kInternetRadioTab, InternetRadioTab());
    platform::RegisterDialogTemplate(module, kOtherTab, OtherTab());
}
