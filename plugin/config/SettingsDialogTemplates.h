// The dialog templates of the settings page and its three tabs, and the ids of their controls.
#pragma once

namespace SettingsDialogIds {

// Resources.
constexpr int kPage = 107;
constexpr int kCDCTab = 102;
constexpr int kInternetRadioTab = 108;
constexpr int kOtherTab = 101;

// The page.
constexpr int kTabControl = 1001;
constexpr int kReadOnlyMessage = 1056;

// "CDC".
constexpr int kDiscNumber = 1005;
constexpr int kDiscUpDown = 1006;
constexpr int kDiscCount = 1025;
constexpr int kCreate = 1024;
constexpr int kRemove = 1003;
constexpr int kSourceGroup = 1033;
constexpr int kPlaylistRadio = 10001;
constexpr int kPlaylistFile = 1008;
constexpr int kBrowsePlaylist = 1009;
constexpr int kEditPlaylist = 1057;
constexpr int kDirectoryRadio = 10002;
constexpr int kDirectory = 1011;
constexpr int kBrowseDirectory = 1012;
constexpr int kIncludeSubDirectories = 1013;
constexpr int kDriveRadio = 10003;
constexpr int kDriveLetter = 1035;
constexpr int kPrevRestartsTrack = 1018;
constexpr int kFastLoad = 1023;

// "Internet radio".
constexpr int kEditStations = 1014;
constexpr int kUpdateStationName = 1046;
constexpr int kIgnoreLowQuality = 1052;

// "Other".
constexpr int kIntroTime = 1020;
constexpr int kIntroUpDown = 1021;
constexpr int kStartupMode = 1026;
constexpr int kPanelAttach = 1046;
constexpr int kAttachPosition = 1048;
constexpr int kVolumeRange = 1055;
constexpr int kConvertCharacters = 1045;
constexpr int kPauseOnGamePause = 1019;
constexpr int kPlayPauseKey = 1053;
constexpr int kAUXDeviceLabel = 1038;
constexpr int kAUXDevice = 1028;
constexpr int kAUXRefresh = 1037;

}  // namespace SettingsDialogIds

// Registers the four templates as resources of `module` (once per module).
void RegisterSettingsDialogTemplates(const void* module);
