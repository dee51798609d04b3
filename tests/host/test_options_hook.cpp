/*
 * Checks that OptionsDialogHook adds the settings page to a simulated options dialog. The
 * simulated dialog is built from a template: a page control, OK and Cancel buttons, and one host
 * page whose visibility HostProc ties to tab 0. Each test builds the host with MakeOptions, calls
 * Install with a SettingsDialog, then acts as a user would through UserSetControl and
 * UserClickControl. It then checks which page is visible, what Settings hold and which lines
 * reached the log. SetUp gives every test a fresh log file and initial Settings, and TearDown
 * undoes both, so no test sees another's state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "config/Settings.h"
#include "config/SettingsDialog.h"
#include "config/SettingsDialogTemplates.h"
#include "host/Log.h"
#include "host/OptionsDialogHook.h"
#include "platform/dialog.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Only its address is used here, as the argument the SettingsDialog constructor takes.
const int moduleAnchor = 0;
// Control ids shared by the template, HostProc and the tests, which find controls with GetDlgItem
// by these ids.
constexpr int kPages = 100, kOK = 1, kCancel = 2;

// The simulator's side: OK and Cancel close the dialog, its own page follows its tab.
WindowHandle hostPage = 0;
// A plain function with no user data, so the host page it toggles is kept in the file-level
// hostPage. OK and Cancel only hide the dialog rather than destroy it, so a test can show it again
// with Open and see how it reopens.
LResult HostProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (message == WM_COMMAND && (CommandId(wParam) == kOK || CommandId(wParam) == kCancel))
        ShowWindow(window, SW_HIDE);
    // For WM_NOTIFY the lParam points to a NotifyHeader. Only the host's own page is switched
    // here; showing the added page is left to the hook under test.
    if (message == WM_NOTIFY && reinterpret_cast<NotifyHeader*>(lParam)->code == TCN_SELCHANGE)
        ShowWindow(hostPage, TabGetCurSel(GetDlgItem(window, kPages)) == 0 ? SW_SHOW : SW_HIDE);
    return 0;
}
LResult PageProc(WindowHandle, unsigned, WParam, LParam) { return 0; }

// Every control gets the same 60 by 60 size; only the id, type, text and class name differ.
ControlTemplate Control(int id, ControlType type, const wchar_t* text, const char* className) {
    ControlTemplate control;
    control.id = id;
    control.type = type;
    control.text = text;
    control.width = control.height = 60;
    control.className = className;
    return control;
}

class OptionsHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name plus a random number keeps each run's log apart, so LogText only finds
        // lines written by this test.
        logPath = fs::temp_directory_path() /
                  (std::string("wavory_options_hook_") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                   std::to_string(std::random_device()()) + ".log");
        LoggerInitAt(logPath.string());
        Settings::ResetToInitialValues();
    }
    void TearDown() override {
        // The settings dialog goes first, since Install parents its window to the host's page
        // control, which DestroyWindow is about to remove.
        dialog.reset();
        DestroyWindow(options);
        Settings::ResetToInitialValues();
        std::error_code stillOpen;  // Windows keeps a file that the log holds open
        fs::remove(logPath, stillOpen);
    }

    // With withPages false, GetDlgItem returns 0, so pages stays 0 and no host page or tab is
    // made. The SettingsDialog is created last, after the host exists, and is not yet attached to
    // anything.
    void MakeOptions(bool withPages) {
        DialogTemplate form{L"Options", 400, 300, {}, "Tform_options"};
        if (withPages)
            form.controls.push_back(Control(kPages, ControlType::TabControl, L"", "TPageControl"));
        form.controls.push_back(Control(kOK, ControlType::PushButton, L"OK", "TButton"));
        form.controls.push_back(Control(kCancel, ControlType::PushButton, L"Cancel", "TButton"));
        options = CreateDialogIndirect(form, 0, &HostProc, 0);
        pages = GetDlgItem(options, kPages);
        if (pages) {
            TabInsertItem(pages, 0, L"General");
            hostPage = CreateDialogIndirect(DialogTemplate{L"", 100, 100, {}, "TTabSheet"}, pages,
                                            &PageProc, 0);
            ShowWindow(hostPage, SW_SHOW);
        }
        dialog = std::make_unique<SettingsDialog>(&moduleAnchor);
    }
    void Open() {
        // Cancel and OK only hide the dialog, so reopening resets the tab to 0 and shows the host
        // page, as the simulator's own page would reappear.
        TabSetCurSel(pages, 0);
        ShowWindow(hostPage, SW_SHOW);
        ShowWindow(options, SW_SHOW);
    }
    void Choose(const wchar_t* page) {
        std::string error;
        // ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on
        // after a failure here.
        ASSERT_TRUE(UserSetControl(pages, page, error)) << error;
    }
    void Press(int id) {
        std::string error;
        ASSERT_TRUE(UserClickControl(GetDlgItem(options, id), error)) << error;
    }
    std::string LogText() const {
        // The whole file is read on every call, so a check sees everything logged so far in this
        // test.
        std::ifstream in(logPath);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path logPath;
    WindowHandle options = 0, pages = 0;
    std::unique_ptr<SettingsDialog> dialog;
};

}  // namespace

TEST_F(OptionsHookTest, ThePageShowsOnlyWhenChosenAndTheDialogReopensOnTheHostsPage) {
    MakeOptions(true);
    ASSERT_TRUE(OptionsDialogHook::Install(options, dialog.get()));
    ASSERT_EQ(TabGetItemCount(pages), 2);
    EXPECT_EQ(TabGetItemText(pages, 1), L"Wavory options");
    EXPECT_EQ(OptionsDialogHook::GetSettingsTabIndex(), 1);
    EXPECT_EQ(GetParent(dialog->GetHandle()), pages);
    Rect area = GetWindowRect(dialog->GetHandle());
    // A positive top means the settings page was placed inside the page control, below its row of
    // tabs.
    EXPECT_GT(area.top, 0);  // inside the page control, below its tabs

    Open();
    EXPECT_FALSE(dialog->IsVisible());
    Choose(L"Wavory options");
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_FALSE(IsWindowVisible(hostPage));
    Choose(L"General");
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_TRUE(IsWindowVisible(hostPage));

    // Cancel while the added page is showing must still reopen on the host's first page, with the
    // settings page hidden.
    Choose(L"Wavory options");
    Press(kCancel);
    Open();
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_TRUE(IsWindowVisible(hostPage));
}

TEST_F(OptionsHookTest, OkAppliesTheSettingsAndCancelDoesNot) {
    MakeOptions(true);
    ASSERT_TRUE(OptionsDialogHook::Install(options, dialog.get()));
    Open();
    Choose(L"Wavory options");
    WindowHandle check = FindControl(dialog->GetHandle(), SettingsDialogIds::kFastLoad);
    std::string error;
    ASSERT_TRUE(UserSetControl(check, L"1", error)) << error;
    Press(kCancel);
    EXPECT_FALSE(Settings::fastLoadCD);
    EXPECT_EQ(LogText().find("OMSI settings dialog OK clicked"), std::string::npos);
    // The tick set before Cancel is still in the hidden control, so pressing OK after reopening
    // applies it without ticking again.
    Open();
    Press(kOK);
    EXPECT_TRUE(Settings::fastLoadCD);
    EXPECT_NE(LogText().find("OMSI settings dialog OK clicked, applying plugin settings"),
              std::string::npos);
    EXPECT_FALSE(IsWindowVisible(options));
}

TEST_F(OptionsHookTest, WithoutAPageControlThereIsNoPage) {
    MakeOptions(false);
    // Without a page control the hook has nowhere to put its page: Install fails, the settings
    // dialog gets no window, and the reason is logged.
    EXPECT_FALSE(OptionsDialogHook::Install(options, dialog.get()));
    EXPECT_EQ(dialog->GetHandle(), 0u);
    EXPECT_NE(LogText().find(
                  "Failed to obtain OMSI config tab control handle. That means no access to plugin "
                  "settings from GUI."),
              std::string::npos);
    EXPECT_TRUE(OptionsDialogHook::Install(0, dialog.get()));  // no options dialog: nothing to do
}
