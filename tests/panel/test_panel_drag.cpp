// Dragging the real panel window with the X server's pointer (XTest), under Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "../config/TempDir.h"
#include "FakePointer.h"
#include "PanelPixels.h"
#include "config/Settings.h"
#include "host/Log.h"
#include "panel/ExternalPanel.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Runs the message loop until `holds` or `ms` pass.
bool PumpUntil(const std::function<bool()>& holds, int ms = 2000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        PumpMessages();
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return holds();
}

// Lets the window system deliver what was sent: a fixed settling time, not a check.
void Settle() {
    PumpUntil([] { return false; }, 150);
}

class PanelDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pointer.Available()) GTEST_SKIP() << "needs a display with XTest";
        previousDirectory = GetCurrentDirectory();
        ASSERT_TRUE(SetCurrentDirectory(temp.path().string()));
        fs::path files = temp.path() / "plugins" / "wavory_files";
        fs::create_directories(files);
        fs::copy_file(PanelPicturePath(), files / "TELVARadioPanel.png");
        fs::copy_file(FontSheetPath(), files / "TELVA-2_5x7_alpha.png");
        LoggerInitAt((temp.path() / "wavory.log").string());
        Settings::ResetToInitialValues();
        HWNDWrapper::RegisterWindowClass();
        panel = std::make_unique<ExternalPanel>();
        ASSERT_TRUE(panel->Create(L"", WS_POPUP, WS_EX_LAYERED, 100, 200, 393, 138, 0));
        panel->Show(SW_SHOWNOACTIVATE);
        Settle();
    }
    void TearDown() override {
        panel.reset();
        Settings::ResetToInitialValues();
        if (!previousDirectory.empty()) SetCurrentDirectory(previousDirectory);
    }

    // Presses the left button at a screen point, moves by (dx, dy) and releases it there.
    void Drag(int x, int y, int dx, int dy) {
        pointer.MoveTo(x, y);
        Settle();
        pointer.LeftButton(true);
        Settle();
        pointer.MoveTo(x + dx, y + dy);
        Settle();
        pointer.LeftButton(false);
        Settle();
    }

    Rect Where() { return GetWindowRect(panel->GetHandle()); }

    FakePointer pointer;
    TempDir temp;
    std::string previousDirectory;
    std::unique_ptr<ExternalPanel> panel;
};

TEST_F(PanelDragTest, TheFreePanelMovesWithItsPictureButNotWithAButton) {
    Drag(100 + 150, 200 + 60, 50, 30);
    EXPECT_TRUE(PumpUntil([&] { return Where().left == 150 && Where().top == 230; }))
        << "at (" << Where().left << ", " << Where().top << ")";

    // A button is no handle: the panel stays.
    Drag(150 + 280, 230 + 30, 60, 40);
    EXPECT_EQ(Where().left, 150);
    EXPECT_EQ(Where().top, 230);
}

TEST_F(PanelDragTest, AnAttachedPanelStaysWhereItIs) {
    Settings::panelAttach = true;
    Drag(100 + 150, 200 + 60, 50, 30);
    EXPECT_EQ(Where().left, 100);
    EXPECT_EQ(Where().top, 200);
}

}  // namespace
