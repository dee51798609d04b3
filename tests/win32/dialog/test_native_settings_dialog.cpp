// The settings page on Windows is made of the system's own controls: found, read and worked only
// through user32 messages, inside an options dialog with OK and Cancel as the simulator's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "NativeControls.h"
#include "SimulatorDirTest.h"
#include "config/Settings.h"
#include "config/SettingsDialog.h"
#include "config/SettingsDialogTemplates.h"
#include "host/Log.h"
#include "host/OptionsDialogHook.h"
#include "media/CD.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "platform/message_box.h"

using namespace SettingsDialogIds;
namespace fs = std::filesystem;

namespace {

// Only the address of this constant is used; each SettingsDialog is handed it.
const int moduleAnchor = 0;
// kPages is the page control's id in the options template; OK and Cancel use the ids 1 and 2.
constexpr int kPages = 100, kOK = 1, kCancel = 2;

// The simulator's side: OK and Cancel close the dialog, its own page follows its tab.
platform::WindowHandle hostPage = 0;
// Takes the simulator's part: on OK or Cancel it hides the dialog, and on a tab change it shows
// the host's own page only while tab 0 is selected.
platform::LResult OptionsProc(platform::WindowHandle window, unsigned message,
                              platform::WParam wParam, platform::LParam lParam) {
    if (message == platform::WM_COMMAND &&
        (platform::CommandId(wParam) == kOK || platform::CommandId(wParam) == kCancel))
        platform::ShowWindow(window, platform::SW_HIDE);
    // The NotifyHeader cast happens only after the message has been checked to be WM_NOTIFY.
    if (message == platform::WM_NOTIFY &&
        reinterpret_cast<platform::NotifyHeader*>(lParam)->code == platform::TCN_SELCHANGE)
        platform::ShowWindow(hostPage,
                             platform::TabGetCurSel(platform::GetDlgItem(window, kPages)) == 0
                                 ? platform::SW_SHOW
                                 : platform::SW_HIDE);
    return 0;
}

// The host's "General" page handles nothing; it only needs to exist so that it can be shown and
// hidden.
platform::LResult PageProc(platform::WindowHandle, unsigned, platform::WParam, platform::LParam) {
    return 0;
}

// Without the simulator the page has a window of its own, which its close box destroys.
platform::LResult OwnWindowProc(platform::WindowHandle window, unsigned message, platform::WParam,
                                platform::LParam) {
    // Destroying the window also destroys every child, the settings page included, which the
    // close-box test checks handle by handle.
    if (message == platform::WM_CLOSE) {
        platform::DestroyWindow(window);
        return 1;
    }
    return 0;
}

class NativeSettingsDialogTest : public SimulatorDirTest {
protected:
    void SetUp() override {
        SimulatorDirTest::SetUp();
        // Every message box is answered with IDOK at once, so no modal box stops a test.
        platform::SetMessageBoxHook([](platform::WindowHandle, const std::wstring&,
                                       const std::wstring&,
                                       unsigned) { return static_cast<int>(platform::IDOK); });
        // Two CDs with directories C:\music\1 and C:\music\2 make the disc counter read "/2", and
        // let the up-down move to disc 2.
        for (int i = 1; i <= 2; ++i) {
            CD* cd = new CD();
            cd->useType = CD::kDirectory;
            cd->directory = L"C:\\music\\" + std::to_wstring(i);
            Settings::CDs.push_back(cd);
        }
        // Range type 1 is shown as "0-25" in the combo box; one press of the down key moves to
        // index 2, "0-20".
        Settings::volumeRangeType = 1;
    }
    void TearDown() override {
        dialog.reset();
        // Guarded because the close-box test has already destroyed the window.
        if (platform::IsWindow(window)) platform::DestroyWindow(window);
        // Removed so that later tests get real message boxes.
        platform::SetMessageBoxHook(nullptr);
        SimulatorDirTest::TearDown();
    }

    // The simulator's options dialog with the plugin's page in it, opened on the page.
    void OpenOptions() {
        platform::DialogTemplate form{L"Options", 400, 300, {}, "Tform_options"};
        form.controls = {
            // id, type, text, x, y, width, height, style, buddy, class
            {kPages, platform::ControlType::TabControl, L"", 4, 4, 392, 268, 0, 0, "TPageControl"},
            {kOK, platform::ControlType::PushButton, L"OK", 286, 280, 50, 14, 0, 0, "TButton"},
            {kCancel, platform::ControlType::PushButton, L"Cancel", 342, 280, 50, 14, 0, 0,
             "TButton"},
        };
        // A parent of 0 makes the options dialog a top-level window.
        window = platform::CreateDialogIndirect(form, 0, &OptionsProc, 0);
        ASSERT_NE(window, 0u);
        platform::WindowHandle pages = platform::GetDlgItem(window, kPages);
        // The host's tab is inserted first, so the tab that Install adds becomes index 1, as the
        // TabTexts check below expects.
        platform::TabInsertItem(pages, 0, L"General");
        hostPage = platform::CreateDialogIndirect(
            platform::DialogTemplate{L"General", 380, 240, {}, "TTabSheet"}, pages, &PageProc, 0);
        platform::ShowWindow(hostPage, platform::SW_SHOW);
        dialog = std::make_unique<SettingsDialog>(&moduleAnchor);
        // Install adds the plugin's tab to the existing page control; the TabTexts check that
        // follows confirms the second tab.
        ASSERT_TRUE(OptionsDialogHook::Install(window, dialog.get()));
        platform::ShowWindow(window, platform::SW_SHOW);

        native::Handle pageControl = native::Child(window, kPages);
        ASSERT_EQ(native::ClassOf(pageControl), "TPageControl");
        ASSERT_EQ(native::TabTexts(pageControl),
                  (std::vector<std::wstring>{L"General", L"Wavory options"}));
        // Choosing tab 1 lets OptionsProc hide hostPage and shows the plugin's page, whose CDC tab
        // is visible first.
        native::ClickTab(pageControl, 1);
        FindPages();
        ASSERT_TRUE(native::Shown(cdc));
        ASSERT_FALSE(native::Shown(hostPage));
    }

    // The page in a window of its own, as without the simulator.
    void OpenOwnWindow() {
        window = platform::CreateDialogIndirect(
            platform::DialogTemplate{L"Wavory", 466, 615, {}, "NazwaKlasy"}, 0, &OwnWindowProc, 0);
        ASSERT_NE(window, 0u);
        dialog = std::make_unique<SettingsDialog>(&moduleAnchor);
        // With no simulator, the page is created directly inside the bare window and then sized
        // and shown.
        ASSERT_TRUE(dialog->Create(window));
        dialog->SetPosAndSize(0, 0, 699, 400);
        dialog->Show(platform::SW_SHOW);
        platform::ShowWindow(window, platform::SW_SHOW);
        FindPages();
    }

    void FindPages() {
        // Each tab page is a system dialog (class "#32770") under the tab control. Find searches
        // all descendants, so the pages are found by their titles.
        tabs = native::Child(dialog->GetHandle(), kTabControl);
        ASSERT_EQ(native::ClassOf(tabs), "SysTabControl32");
        cdc = native::Find(tabs, "#32770", L"CDC");
        radio = native::Find(tabs, "#32770", L"Internet radio");
        other = native::Find(tabs, "#32770", L"Other");
        ASSERT_TRUE(cdc && radio && other);
    }

    // Changes on every tab through the controls' own messages, none of them applied yet.
    void WorkTheControls() {
        native::Handle prevRestarts = native::Child(cdc, kPrevRestartsTrack);
        ASSERT_TRUE(native::IsAutoCheckBox(prevRestarts));
        // Both the native state and the platform layer's view must show the click on the auto
        // check box.
        native::Click(prevRestarts);
        EXPECT_TRUE(native::Checked(prevRestarts));
        EXPECT_TRUE(platform::IsDlgButtonChecked(cdc, kPrevRestartsTrack));

        native::Handle playlistRadio = native::Child(cdc, kPlaylistRadio);
        ASSERT_TRUE(native::IsAutoRadioButton(playlistRadio));
        // Checking the auto radio button unchecks the directory button in the same group.
        native::Click(playlistRadio);
        EXPECT_TRUE(native::Checked(playlistRadio));
        EXPECT_FALSE(native::Checked(native::Child(cdc, kDirectoryRadio)));
        EXPECT_FALSE(platform::IsDlgButtonChecked(cdc, kDirectoryRadio));
        native::Type(native::Child(cdc, kPlaylistFile), L"C:\\lists\\one.m3u");
        native::Type(native::Child(cdc, kDriveLetter), L"ef");
        // The drive field accepts one character and turns it into a capital, so the second
        // character of "ef" is dropped.
        EXPECT_EQ(native::TextOf(native::Child(cdc, kDriveLetter)), L"E");  // one capital

        native::ClickTab(tabs, 2);
        EXPECT_TRUE(native::Shown(other));
        EXPECT_FALSE(native::Shown(cdc));
        native::Handle volume = native::Child(other, kVolumeRange);
        // The down key moves the combo box from index 1 to index 2.
        native::PressDownKey(volume);
        EXPECT_EQ(native::SelectedText(volume), L"0-20");
        EXPECT_EQ(platform::ListGetCurSel(volume), 2);

        // Settings keep their earlier values while the controls change; nothing is applied before
        // OK.
        EXPECT_FALSE(Settings::prevRestartsTrack);
        EXPECT_EQ(Settings::CDs[0]->useType, CD::kDirectory);
    }

    platform::WindowHandle window = 0;
    std::unique_ptr<SettingsDialog> dialog;
    native::Handle tabs = 0, cdc = 0, radio = 0, other = 0;
};

}  // namespace

// With autoUpdateStationName set before opening, the matching check box on the radio tab must show
// as checked.
TEST_F(NativeSettingsDialogTest, ControlsShowTheSettingsAndOKStoresWhatWasDoneInThem) {
    Settings::autoUpdateStationName = true;
    OpenOptions();
    EXPECT_EQ(native::TabTexts(tabs),
              (std::vector<std::wstring>{L"CDC", L"Internet radio", L"Other"}));
    EXPECT_EQ(native::Find(cdc, "Static", L"CD no. :") != 0, true);
    // The counter reads "/2" because SetUp added two CDs.
    EXPECT_EQ(native::TextOf(native::Child(cdc, kDiscCount)), L"/2");
    EXPECT_EQ(native::TextOf(native::Child(cdc, kDiscNumber)), L"1");
    EXPECT_EQ(native::ClassOf(native::Child(cdc, kDirectory)), "Edit");
    EXPECT_EQ(native::TextOf(native::Child(cdc, kDirectory)), L"C:\\music\\1");
    EXPECT_TRUE(native::Checked(native::Child(cdc, kDirectoryRadio)));
    EXPECT_FALSE(native::Checked(native::Child(cdc, kPrevRestartsTrack)));
    EXPECT_TRUE(native::Checked(native::Child(radio, kUpdateStationName)));
    EXPECT_EQ(native::ClassOf(native::Child(other, kVolumeRange)), "ComboBox");
    EXPECT_EQ(native::SelectedText(native::Child(other, kVolumeRange)), L"0-25");

    // Disc 2 by its arrow: disc 1 is stored as the controls left it, disc 2 shown.
    native::ClickArrow(native::Child(cdc, kDiscUpDown), 1);
    EXPECT_EQ(native::TextOf(native::Child(cdc, kDiscNumber)), L"2");
    EXPECT_EQ(native::TextOf(native::Child(cdc, kDirectory)), L"C:\\music\\2");
    native::ClickArrow(native::Child(cdc, kDiscUpDown), -1);
    EXPECT_EQ(native::TextOf(native::Child(cdc, kDiscNumber)), L"1");

    WorkTheControls();
    // The dialog is saved as an image with the edits still unapplied.
    std::string picture = (temp.path() / "options.png").string(), error;
    ASSERT_TRUE(platform::SaveDialogImage(window, picture, error)) << error;
    std::ifstream png(picture, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    // A PNG file begins with byte 0x89 followed by "PNG", so bytes 1 to 3 are compared.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_GT(fs::file_size(picture), 2000u);

    // OK hides the dialog through OptionsProc, and the edits from every tab reach Settings; index
    // 2 of the combo box is stored as range type 2.
    native::Click(native::Child(window, kOK));
    EXPECT_FALSE(native::Shown(window));
    EXPECT_TRUE(Settings::prevRestartsTrack);
    EXPECT_EQ(Settings::CDs[0]->useType, CD::kPlaylist);
    EXPECT_EQ(Settings::CDs[0]->playlistFile, L"C:\\lists\\one.m3u");
    EXPECT_EQ(Settings::CDs[0]->cddaDriveLetter, L'E');
    EXPECT_EQ(Settings::CDs[1]->directory, L"C:\\music\\2");
    EXPECT_EQ(Settings::volumeRangeType, 2u);
}

// Every value stays as SetUp left it; the drive letter matches a freshly made CD's default.
TEST_F(NativeSettingsDialogTest, CancelLeavesTheSettingsAsTheyWere) {
    OpenOptions();
    WorkTheControls();
    native::Click(native::Child(window, kCancel));
    EXPECT_FALSE(native::Shown(window));
    EXPECT_FALSE(Settings::prevRestartsTrack);
    EXPECT_EQ(Settings::CDs[0]->useType, CD::kDirectory);
    EXPECT_EQ(Settings::CDs[0]->playlistFile, L"");
    EXPECT_EQ(Settings::CDs[0]->cddaDriveLetter, CD().cddaDriveLetter);
    EXPECT_EQ(Settings::volumeRangeType, 1u);
}

// The handles are collected before the close so that each can be checked afterwards. The click on
// the radio tab stays unstored until the close box is used.
TEST_F(NativeSettingsDialogTest, TheCloseBoxOfItsOwnWindowStoresTheTabsAndTakesEveryWindow) {
    OpenOwnWindow();
    native::ClickTab(tabs, 1);
    ASSERT_TRUE(native::Shown(radio));
    native::Click(native::Child(radio, kIgnoreLowQuality));
    std::vector<native::Window> windows = native::Descendants(window);
    ASSERT_GT(windows.size(), 40u);
    EXPECT_FALSE(Settings::ignoreLowQualityNewStations);

    native::CloseBox(window);
    EXPECT_FALSE(native::Exists(window));
    for (const native::Window& gone : windows) EXPECT_FALSE(native::Exists(gone.handle));
    EXPECT_TRUE(Settings::ignoreLowQualityNewStations);
}

// The form here is made straight through user32 and is unknown to the platform layer, yet Install
// still adds the tab. The page exists but stays hidden until its tab is chosen.
TEST_F(NativeSettingsDialogTest, ThePageGoesIntoAnOptionsDialogThatTheHostMadeItself) {
    native::HostForm host = native::MakeHostForm();
    window = host.form;
    dialog = std::make_unique<SettingsDialog>(&moduleAnchor);
    ASSERT_TRUE(OptionsDialogHook::Install(host.form, dialog.get()));
    EXPECT_EQ(native::TabTexts(host.pages),
              (std::vector<std::wstring>{L"General", L"Wavory options"}));
    platform::ShowWindow(host.form, platform::SW_SHOW);
    EXPECT_FALSE(native::Shown(dialog->GetHandle()));

    native::ClickTab(host.pages, 1);
    FindPages();
    EXPECT_TRUE(native::Shown(cdc));
    EXPECT_FALSE(native::Shown(host.ownPage));
    // The page fills the page control's display area, below its tabs.
    platform::Rect page = platform::GetWindowRect(dialog->GetHandle());
    // A top above 10 places the page below the tabs; a width above 550 of the control's 600 means
    // it fills the display area.
    EXPECT_GT(page.top, 10);
    EXPECT_GT(page.Width(), 550);
    native::Click(native::Child(cdc, kPrevRestartsTrack));
    // Going back to tab 0 hides the plugin's page, and FormProc shows the host's page.
    native::ClickTab(host.pages, 0);
    EXPECT_FALSE(native::Shown(cdc));
    EXPECT_TRUE(native::Shown(host.ownPage));

    // OK still stores the check box clicked earlier, although its page is hidden by then.
    native::Click(host.ok);
    EXPECT_FALSE(native::Shown(host.form));
    EXPECT_TRUE(Settings::prevRestartsTrack);
}
