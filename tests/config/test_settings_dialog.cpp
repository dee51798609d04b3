/*
 * Tests SettingsDialog, a page of three tabs (CDC, Internet radio, Other) over the static Settings
 * of a simulator directory. Open makes a host window and creates the dialog in it. The helpers
 * then act as a person would, bringing a tab forward before setting or clicking its controls. The
 * controls show Settings when the dialog opens. Edits reach Settings on Apply, when the disc shown
 * changes, or when the windows are destroyed. A hook answers message boxes and records their text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "SimulatorDirTest.h"
#include "config/Settings.h"
#include "config/SettingsDialog.h"
#include "config/SettingsDialogTab.h"
#include "config/SettingsDialogTemplates.h"
#include "host/Log.h"
#include "media/CD.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "platform/message_box.h"

using namespace SettingsDialogIds;

namespace {

namespace fs = std::filesystem;

constexpr int kCDC = 0;
constexpr int kRadio = 1;
constexpr int kOther = 2;

const int moduleAnchor = 0;

// Window procedure of the host, handling no message.
platform::LResult HostProc(platform::WindowHandle, unsigned, platform::WParam, platform::LParam) {
    return 0;
}

// The settings page in a window of its own, over the settings of a simulator directory.
class SettingsDialogTest : public SimulatorDirTest {
protected:
    void SetUp() override {
        SimulatorDirTest::SetUp();
        // Each message box is answered OK at once and its text kept in messages, so tests can
        // check it without a person at the screen.
        platform::SetMessageBoxHook([this](platform::WindowHandle, const std::wstring& text,
                                           const std::wstring&, unsigned) {
            messages.push_back(text);
            return static_cast<int>(platform::IDOK);
        });
    }
    void TearDown() override {
        // The dialog goes before its host window. A test that already destroyed the host sets it
        // to 0, and the hook is cleared because it holds this.
        dialog.reset();
        if (host) platform::DestroyWindow(host);
        platform::SetMessageBoxHook(nullptr);
        SimulatorDirTest::TearDown();
    }

    // Each disc is a folder disc whose directory is /music/ plus its number, counting from 1.
    void AddDiscs(int count) {
        for (int i = 0; i < count; ++i) {
            CD* cd = new CD();
            cd->useType = CD::kDirectory;
            cd->directory = L"/music/" + std::to_wstring(i + 1);
            Settings::CDs.push_back(cd);
        }
    }

    void Open() {
        platform::DialogTemplate frame{L"Wavory", 500, 500, {}, "NazwaKlasy"};
        host = platform::CreateDialogIndirect(frame, 0, &HostProc, 0);
        dialog = std::make_unique<SettingsDialog>(&moduleAnchor);
        ASSERT_TRUE(dialog->Create(host));
        dialog->SetPosAndSize(0, 0, 700, 700);
        dialog->Show(platform::SW_SHOW);
        platform::ShowWindow(host, platform::SW_SHOW);
    }

    platform::WindowHandle Item(int tab, int id) const {
        // Controls are found on the tab's own window, since the same id may appear on two tabs.
        return platform::GetDlgItem(dialog->GetTab(tab)->GetHandle(), id);
    }
    std::wstring Value(int tab, int id) const { return platform::GetControlValue(Item(tab, id)); }
    bool Shown(int tab, int id) const { return platform::IsWindowVisible(Item(tab, id)); }
    // Brings the tab to the front, as a person does before working its controls (on Windows a
    // control on a hidden tab counts as hidden).
    void ShowTab(int tab) {
        // The tab is chosen by its caption through the tab control, the way a click on it would
        // be.
        platform::WindowHandle tabs = platform::GetDlgItem(dialog->GetHandle(), kTabControl);
        std::string error;
        ASSERT_TRUE(platform::UserSetControl(tabs, platform::TabGetItemText(tabs, tab), error))
            << error;
    }
    void Set(int tab, int id, const std::wstring& value) {
        ShowTab(tab);
        std::string error;
        ASSERT_TRUE(platform::UserSetControl(Item(tab, id), value, error)) << error;
    }
    void Click(int tab, int id) {
        ShowTab(tab);
        std::string error;
        ASSERT_TRUE(platform::UserClickControl(Item(tab, id), error)) << error;
    }
    // Steps the disc up-down by one click.
    void StepDisc(int delta) {
        ShowTab(kCDC);
        platform::WindowHandle upDown = Item(kCDC, kDiscUpDown);
        std::string error;
        // The result isn't checked, so steps before the first disc or past the last are allowed
        // and simply do nothing.
        platform::UserSetControl(upDown, std::to_wstring(platform::UpDownGetPos(upDown) + delta),
                                 error);
    }

    // Set by Open; 0 until then, and after a test destroys the window.
    platform::WindowHandle host = 0;
    std::unique_ptr<SettingsDialog> dialog;
    std::vector<std::wstring> messages;
};

}  // namespace

// volumeRangeType 1 shows as "0-25" and panelAttachPos 1 as "Top", and folder discs have the
// directory radio set.
TEST_F(SettingsDialogTest, TabsOpenOnTheSettingsAndSwitchByTheTabControl) {
    AddDiscs(2);
    Settings::prevRestartsTrack = true;
    Settings::autoUpdateStationName = true;
    Settings::volumeRangeType = 1;
    Settings::panelAttachPos = 1;
    Open();
    platform::WindowHandle tabs = platform::GetDlgItem(dialog->GetHandle(), kTabControl);
    ASSERT_EQ(platform::TabGetItemCount(tabs), 3);
    EXPECT_EQ(platform::TabGetItemText(tabs, 0), L"CDC");
    EXPECT_EQ(platform::TabGetItemText(tabs, 1), L"Internet radio");
    EXPECT_EQ(platform::TabGetItemText(tabs, 2), L"Other");
    EXPECT_EQ(dialog->GetShownPage(), dialog->GetTab(kCDC));

    // The count is shown after a slash, next to the number of the disc shown.
    EXPECT_EQ(Value(kCDC, kDiscCount), L"/2");
    EXPECT_EQ(Value(kCDC, kDiscNumber), L"1");
    EXPECT_EQ(Value(kCDC, kDirectory), L"/music/1");
    EXPECT_EQ(Value(kCDC, kDirectoryRadio), L"1");
    EXPECT_EQ(Value(kCDC, kPrevRestartsTrack), L"1");
    EXPECT_EQ(Value(kRadio, kUpdateStationName), L"1");
    EXPECT_EQ(Value(kOther, kPanelAttach), L"0");  // the same id as on the radio tab
    EXPECT_EQ(Value(kOther, kVolumeRange), L"0-25");
    EXPECT_EQ(Value(kOther, kAttachPosition), L"Top");

    std::string error;
    ASSERT_TRUE(platform::UserSetControl(tabs, L"Other", error)) << error;
    EXPECT_EQ(dialog->GetShownPage(), dialog->GetTab(kOther));
    EXPECT_TRUE(dialog->GetTab(kOther)->IsVisible());
    EXPECT_FALSE(dialog->GetTab(kCDC)->IsVisible());
    EXPECT_FALSE(dialog->GetTab(kRadio)->IsVisible());
    // With the Other tab shown, a search for kPanelAttach from the dialog's own window finds that
    // tab's control.
    EXPECT_EQ(platform::FindControl(dialog->GetHandle(), kPanelAttach), Item(kOther, kPanelAttach));
}

// Remove with no disc does nothing. Create adds disc 1 and shows it, and its edits reach CDs only
// at Apply.
TEST_F(SettingsDialogTest, WithoutDiscsCreateMakesDiscOneAndRemoveDoesNothing) {
    Open();
    EXPECT_EQ(Value(kCDC, kDiscCount), L"/0");
    for (int id : {kPlaylistFile, kDirectory, kDriveLetter}) EXPECT_EQ(Value(kCDC, id), L"");
    for (int id : {kPlaylistRadio, kDirectoryRadio, kDriveRadio}) EXPECT_EQ(Value(kCDC, id), L"0");
    Click(kCDC, kRemove);
    EXPECT_TRUE(Settings::CDs.empty());

    Click(kCDC, kCreate);
    ASSERT_EQ(Settings::CDs.size(), 1u);
    EXPECT_EQ(Value(kCDC, kDiscCount), L"/1");
    EXPECT_EQ(Value(kCDC, kDiscNumber), L"1");
    Set(kCDC, kDirectoryRadio, L"1");
    Set(kCDC, kDirectory, L"/new/disc");
    dialog->Apply();
    EXPECT_EQ(Settings::CDs[0]->useType, CD::kDirectory);
    EXPECT_EQ(Settings::CDs[0]->directory, L"/new/disc");
}

// Stepping away from a disc stores its controls, so disc 2's edits are in CDs[1] after the step to
// disc 3. Edits to the disc still shown wait for Apply, and stepping back shows what was stored.
TEST_F(SettingsDialogTest, SteppingStoresTheDiscLeftAndApplyTheDiscShown) {
    AddDiscs(3);
    Open();
    StepDisc(1);
    EXPECT_EQ(Value(kCDC, kDirectory), L"/music/2");
    Set(kCDC, kDirectory, L"/edited/2");
    Set(kCDC, kIncludeSubDirectories, L"1");
    StepDisc(1);
    EXPECT_EQ(Value(kCDC, kDiscNumber), L"3");
    EXPECT_EQ(Settings::CDs[1]->directory, L"/edited/2");
    EXPECT_TRUE(Settings::CDs[1]->includeSubDirectories);
    StepDisc(1);  // beyond the last disc: nothing moves, nothing is stored
    EXPECT_EQ(Value(kCDC, kDiscNumber), L"3");

    Set(kCDC, kPlaylistRadio, L"1");
    Set(kCDC, kPlaylistFile, L"/lists/three.m3u");
    EXPECT_EQ(Settings::CDs[2]->useType, CD::kDirectory);  // not yet
    dialog->Apply();
    EXPECT_EQ(Settings::CDs[2]->useType, CD::kPlaylist);
    EXPECT_EQ(Settings::CDs[2]->playlistFile, L"/lists/three.m3u");
    StepDisc(-1);
    EXPECT_EQ(Value(kCDC, kDirectory), L"/edited/2");
}

TEST_F(SettingsDialogTest, DriveLetterIsStoredInCapitalsAndEmptyAsZero) {
    AddDiscs(1);
    Open();
    struct Case {
        const wchar_t* typed;
        wchar_t stored;
    };
    // A letter typed in lower case is stored in capitals, and an empty field is stored as '\0'.
    for (const Case& c : {Case{L"e", L'E'}, Case{L"", L'\0'}, Case{L"F", L'F'}}) {
        Set(kCDC, kDriveLetter, c.typed);
        dialog->Apply();
        EXPECT_EQ(Settings::CDs[0]->cddaDriveLetter, c.stored) << c.typed;
    }
    Set(kCDC, kDriveLetter, L"gh");
    EXPECT_EQ(Value(kCDC, kDriveLetter), L"G");  // one character
}

TEST_F(SettingsDialogTest, TheNinetyNinthDiscIsTheLast) {
    // CDsMax - 1 discs plus the one Create adds make 99, so CDsMax is 99. The next Create adds
    // none and shows the limit message.
    AddDiscs(Settings::CDsMax - 1);
    Open();
    Click(kCDC, kCreate);
    EXPECT_EQ(Settings::CDs.size(), 99u);
    EXPECT_EQ(Value(kCDC, kDiscNumber), L"99");
    EXPECT_TRUE(messages.empty());
    Click(kCDC, kCreate);
    EXPECT_EQ(Settings::CDs.size(), 99u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"Cannot create new CD. Limit has reached.");
}

TEST_F(SettingsDialogTest, RemovingEveryDiscLeavesNothingToStepTo) {
    AddDiscs(2);
    Open();
    StepDisc(1);
    Click(kCDC, kRemove);  // disc 2 goes, disc 1 is shown
    ASSERT_EQ(Settings::CDs.size(), 1u);
    EXPECT_EQ(Value(kCDC, kDiscNumber), L"1");
    EXPECT_EQ(Value(kCDC, kDirectory), L"/music/1");
    Click(kCDC, kRemove);
    EXPECT_TRUE(Settings::CDs.empty());
    EXPECT_EQ(Value(kCDC, kDiscCount), L"/0");
    EXPECT_EQ(Value(kCDC, kDirectory), L"");
    // With no disc, stepping, Remove and Apply change nothing, and Create starts again from disc
    // 1.
    for (int delta : {1, -1, 1}) StepDisc(delta);
    Click(kCDC, kRemove);
    dialog->Apply();
    EXPECT_TRUE(Settings::CDs.empty());

    Click(kCDC, kCreate);
    ASSERT_EQ(Settings::CDs.size(), 1u);
    EXPECT_EQ(Value(kCDC, kDiscNumber), L"1");
}

TEST_F(SettingsDialogTest, IntroTimeStepsByFiveAndIsStoredOnTheScale) {
    // The control shows the stored 12 as it is, and Apply stores the value on the scale, 10.
    Settings::intro_sec = 12;
    Open();
    EXPECT_EQ(Value(kOther, kIntroTime), L"12");
    dialog->Apply();
    EXPECT_EQ(Settings::intro_sec, 10);

    platform::UpDownSetPos(Item(kOther, kIntroUpDown), 5);
    ShowTab(kOther);
    // Each step up adds five seconds, and the time stops at 15.
    for (const wchar_t* expected : {L"10", L"15", L"15"}) {
        std::string error;
        platform::UserSetControl(
            Item(kOther, kIntroUpDown),
            std::to_wstring(platform::UpDownGetPos(Item(kOther, kIntroUpDown)) + 1), error);
        EXPECT_EQ(Value(kOther, kIntroTime), expected);
    }
}

TEST_F(SettingsDialogTest, OtherTabStoresEveryControl) {
    Open();
    Set(kOther, kPauseOnGamePause, L"1");
    Set(kOther, kConvertCharacters, L"1");
    Set(kOther, kPanelAttach, L"1");
    Set(kOther, kPlayPauseKey, L"1");
    Set(kOther, kAttachPosition, L"Top");
    // "Top" stores position 1, and "0-20" stores type 2, whose step is 5.
    Set(kOther, kVolumeRange, L"0-20");
    Set(kRadio, kIgnoreLowQuality, L"1");
    Set(kRadio, kUpdateStationName, L"0");
    Set(kCDC, kFastLoad, L"1");
    dialog->Apply();
    EXPECT_TRUE(Settings::pauseOnGamePause);
    EXPECT_TRUE(Settings::convertCharacters);
    EXPECT_TRUE(Settings::panelAttach);
    EXPECT_TRUE(Settings::enablePlayPauseKey);
    EXPECT_EQ(Settings::panelAttachPos, 1);
    EXPECT_EQ(Settings::volumeRangeType, 2u);
    EXPECT_EQ(Settings::GetVolumeStep(), 5);
    EXPECT_TRUE(Settings::ignoreLowQualityNewStations);
    EXPECT_FALSE(Settings::autoUpdateStationName);
    EXPECT_TRUE(Settings::fastLoadCD);
    EXPECT_EQ(Settings::startupModeIndex, -1);  // no radio, so no modes to choose from
}

TEST_F(SettingsDialogTest, AuxControlsFollowTheAuxSwitchAndAMissingDeviceStaysStored) {
    Settings::auxDevice = L"device.that.is.gone";
    Open();
    for (int id : {kAUXDeviceLabel, kAUXDevice, kAUXRefresh}) EXPECT_FALSE(Shown(kOther, id)) << id;
    // Closed before reopening, because Open makes a new host.
    dialog.reset();
    platform::DestroyWindow(host);

    Settings::auxEnable = true;
    Open();
    ShowTab(kOther);
    for (int id : {kAUXDeviceLabel, kAUXDevice, kAUXRefresh}) EXPECT_TRUE(Shown(kOther, id)) << id;
    // A device name not in the list leaves no entry selected (-1), and Apply keeps the stored name
    // rather than clearing it.
    EXPECT_EQ(platform::ListGetCurSel(Item(kOther, kAUXDevice)), -1);
    dialog->Apply();
    EXPECT_EQ(Settings::auxDevice, L"device.that.is.gone");
}

TEST_F(SettingsDialogTest, ReadOnlyFileShowsTheMessageAndStillAppliesInMemory) {
    fs::path file = temp.path() / "plugins" / "wavory_files" / "wavory.ini";
    std::ofstream(file) << "[Generic]\nIntroTime = 5\n";
    // Removing every write permission makes the file read-only, so the dialog hides its tabs and
    // shows the read-only message instead.
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Settings::LoadINI();
    Open();
    EXPECT_FALSE(platform::IsWindowVisible(platform::GetDlgItem(dialog->GetHandle(), kTabControl)));
    EXPECT_TRUE(
        platform::IsWindowVisible(platform::GetDlgItem(dialog->GetHandle(), kReadOnlyMessage)));
    platform::UpDownSetPos(Item(kOther, kIntroUpDown), 10);  // no tab to work it by hand
    dialog->Apply();
    EXPECT_EQ(Settings::intro_sec, 10);
    // Apply changed the value in memory, but the save leaves the read-only file as it was.
    Settings::SaveINI();
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[Generic]\nIntroTime = 5\n");
}

TEST_F(SettingsDialogTest, TabsStoreWhatTheyShowWhenTheirWindowsGo) {
    Open();
    Set(kRadio, kIgnoreLowQuality, L"1");
    EXPECT_FALSE(Settings::ignoreLowQualityNewStations);
    // Destroying the host also takes the dialog's windows, and the tabs store what they show as
    // they go. host is set to 0 so TearDown doesn't destroy it again.
    platform::DestroyWindow(host);
    host = 0;
    EXPECT_TRUE(Settings::ignoreLowQualityNewStations);
}
