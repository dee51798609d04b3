/*
 * Exercises ExternalPanel through its window messages and drawn frames. The fixture moves into a
 * temporary folder with plugins/wavory_files, logs there and resets Settings. MakePanel copies,
 * corrupts or leaves out the two pictures and creates the 393 × 138 layered window. StartRadio
 * publishes a Radio through Generic::radio so that clicks reach its key source. TearDown clears
 * these globals again and returns to the previous directory.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "../config/TempDir.h"
#include "PanelPixels.h"
#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "panel/ExternalPanel.h"
#include "platform/fs.h"
#include "radio/Radio.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Magenta is the colour key that marks cut-away parts of the frame; orange, green and light blue
// are the lights' colours.
const sf::Color kMagenta(255, 0, 255);
const sf::Color kOrange(255, 175, 0);
const sf::Color kGreen(0, 255, 0);
const sf::Color kLightBlue(0, 191, 255);

// Generated copies the built pictures, Missing leaves the folder empty, and Broken writes files
// that exist but do not decode.
enum class Pictures { Generated, Missing, Broken };

// A simulator directory in a temporary folder, the panel's window made in it, and a radio
// (without modes or player) whose panel key source the clicks reach.
class ExternalPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved so TearDown can return; the picture files below are placed relative to the
        // temporary folder made current here.
        previousDirectory = GetCurrentDirectory();
        ASSERT_TRUE(SetCurrentDirectory(temp.path().string()));
        files = temp.path() / "plugins" / "wavory_files";
        fs::create_directories(files);
        LoggerInitAt((temp.path() / "wavory.log").string());
        Settings::ResetToInitialValues();
        Generic::mutexRandomName = "paneltest0";
        HWNDWrapper::RegisterWindowClass();
    }
    void TearDown() override {
        // The panel goes first, then Generic::radio is cleared only if it still points at this
        // fixture's radio, so no global is left pointing at freed objects.
        panel.reset();
        if (Generic::radio == radio.get()) Generic::radio = nullptr;
        radio.reset();
        delete Generic::process;
        Generic::process = nullptr;
        for (WindowHandle window : {host, mainForm})
            if (window) DestroyWindow(window);
        Settings::ResetToInitialValues();
        SetCurrentDirectory(previousDirectory);
    }

    void MakePanel(Pictures pictures = Pictures::Generated, WindowHandle parent = 0) {
        if (pictures == Pictures::Generated) {
            fs::copy_file(PanelPicturePath(), files / "TELVARadioPanel.png");
            fs::copy_file(FontSheetPath(), files / "TELVA-2_5x7_alpha.png");
        } else if (pictures == Pictures::Broken) {
            // One file starts with the PNG signature followed by junk and the other is plain text,
            // so both loads fail but in different ways.
            std::ofstream(files / "TELVARadioPanel.png") << "\x89PNG\r\n\x1a\n broken";
            std::ofstream(files / "TELVA-2_5x7_alpha.png") << "not a picture at all";
        }
        panel = std::make_unique<ExternalPanel>();
        HWNDSize size = ExternalPanel::GetPanelSize();
        // With a parent the panel is also a child window, as the focus test needs.
        std::uint32_t style = WS_POPUP | (parent ? WS_CHILD : 0);
        ASSERT_TRUE(panel->Create(L"", style, WS_EX_LAYERED, 0, 0, size.w, size.h, parent));
        panel->Show(SW_SHOWNOACTIVATE);
    }

    void StartRadio() {
        radio = std::make_unique<Radio>(Radio::ModeFactory());
        Generic::radio = radio.get();
    }

    // The pending press of the panel's key source, or -1 for none; taking it clears it.
    int TakePanelKey() {
        // Source 1 is the panel's. IsKeyEventRandomChanged reports a press not yet taken, and
        // SyncKeyEventRandom marks it taken, so the same press is never returned twice.
        KeyInputSource* keys = radio->GetInputSource(1);
        if (!keys->IsKeyEventRandomChanged()) return -1;
        keys->SyncKeyEventRandom();
        return keys->GetKeyPressed();
    }

    void Click(int x, int y) {
        // The move comes first because the release acts on the button the last move was over, as
        // the test releasing at (5, 5) shows.
        SendMessage(panel->GetHandle(), WM_MOUSEMOVE, 0, MakePointParam(x, y));
        SendMessage(panel->GetHandle(), WM_LBUTTONUP, 0, MakePointParam(x, y));
    }

    sf::Image Frame() {
        sf::RenderTexture target;
        EXPECT_TRUE(target.create(393, 138));
        panel->DrawFrame(target);
        target.display();
        return target.getTexture().copyToImage();
    }

    std::string LogText() {
        std::ifstream in(temp.path() / "wavory.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    WindowHandle MakeHost(const char* className, int x, int y, int w, int h, bool visible) {
        CreateParams params;
        params.className = className;
        params.x = x;
        params.y = y;
        params.width = w;
        params.height = h;
        params.style = visible ? WS_VISIBLE : 0;
        return CreateWindow(params);
    }

    TempDir temp;
    fs::path files;
    std::string previousDirectory;
    std::unique_ptr<ExternalPanel> panel;
    std::unique_ptr<Radio> radio;
    WindowHandle host = 0, mainForm = 0;
};

TEST_F(ExternalPanelTest, FindsTheButtonUnderAPoint) {
    MakePanel();
    struct Case {
        int x, y, index;
    };
    // Buttons are 35 × 35 from their top-left corner: (263, 12) to (297, 46) is button 0, and one
    // pixel more in x or y is outside. The index is the area number, not the key.
    const Case cases[] = {
        {263, 12, 0},   {297, 46, 0},   {298, 12, -1}, {263, 47, -1}, {11, 91, 14},   {45, 125, 14},
        {258, 100, -1}, {260, 100, -1}, {223, 91, 9},  {0, 0, -1},    {392, 137, -1}, {381, 125, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panel->GetClickableAreaIndex({c.x, c.y}), c.index)
            << "at (" << c.x << ", " << c.y << ")";
}

TEST_F(ExternalPanelTest, AClickOnEachButtonSendsItsKeyToThePanelsKeySource) {
    MakePanel();
    StartRadio();
    struct Button {
        int left, top, key;
    };
    // Keys 1–9 fill the three-by-three block on the right row by row; along the bottom row, going
    // left from (223, 91), come 0, 11, 10, 14, 13 and 12.
    const Button buttons[] = {
        {263, 12, 1},  {305, 12, 2},  {347, 12, 3}, {263, 51, 4}, {305, 51, 5},
        {347, 51, 6},  {263, 91, 7},  {305, 91, 8}, {347, 91, 9}, {223, 91, 0},
        {177, 91, 11}, {136, 91, 10}, {94, 91, 14}, {52, 91, 13}, {11, 91, 12},
    };
    for (const auto& button : buttons) {
        // Adding 17 aims at the middle of each 35-pixel button.
        Click(button.left + 17, button.top + 17);
        EXPECT_EQ(TakePanelKey(), button.key)
            << "button at (" << button.left << ", " << button.top << ")";
        // Source 0 must stay untouched, because the clicks belong to the panel's source only.
        EXPECT_FALSE(radio->GetInputSource(0)->IsKeyEventRandomChanged());
    }
    // The same button twice is two presses.
    Click(280, 30);
    ASSERT_EQ(TakePanelKey(), 1);
    Click(280, 30);
    EXPECT_EQ(TakePanelKey(), 1);
}

TEST_F(ExternalPanelTest, AClickBesideTheButtonsSendsNothing) {
    MakePanel();
    StartRadio();
    // These points fall in gaps and on the plain picture; for example, (280, 48) is below button 1
    // (rows 12–46) and above button 4 (from row 51).
    for (auto [x, y] : {std::pair{260, 100}, {300, 30}, {280, 48}, {100, 40}, {5, 5}}) {
        Click(x, y);
        EXPECT_EQ(TakePanelKey(), -1) << "at (" << x << ", " << y << ")";
    }
    // A release away from the button the mouse last moved over counts for that button.
    SendMessage(panel->GetHandle(), WM_MOUSEMOVE, 0, MakePointParam(270, 20));
    SendMessage(panel->GetHandle(), WM_LBUTTONUP, 0, MakePointParam(5, 5));
    EXPECT_EQ(TakePanelKey(), 1);
}

TEST_F(ExternalPanelTest, TheFreePanelIsDraggedByItsPictureButNotByItsButtons) {
    MakePanel();
    // WM_NCHITTEST takes screen coordinates, hence the panel's (40, 200) added below. A free panel
    // answers HTCAPTION on its picture so the system drags it, and HTCLIENT on a button; attached,
    // it answers HTCLIENT everywhere.
    panel->SetPos(40, 200);
    const struct {
        bool attach;
        int x, y;
        LResult hit;
    } cases[] = {
        {false, 40 + 100, 200 + 40, HTCAPTION},  {false, 40 + 280, 200 + 30, HTCLIENT},
        {false, 40 + 260, 200 + 100, HTCAPTION}, {true, 40 + 100, 200 + 40, HTCLIENT},
        {true, 40 + 280, 200 + 30, HTCLIENT},
    };
    for (const auto& c : cases) {
        Settings::panelAttach = c.attach;
        EXPECT_EQ(SendMessage(panel->GetHandle(), WM_NCHITTEST, 0, MakePointParam(c.x, c.y)), c.hit)
            << "attach " << c.attach << " at (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(ExternalPanelTest, AttachesBesideTheSimulatorsMenuWindow) {
    struct Case {
        bool attach;
        int attachPos;
        int hostW, hostH;
        bool hostVisible;
        bool shown;
        int x, y;  // where the panel is when shown
    };
    // The menu window sits at (500, 300), and only exactly 437 × 252 and visible counts; one pixel
    // off hides an attached panel. Position 0 puts the panel left of it (500 − 393 = 107, top
    // 300), 1 above it (300 − 138 = 162, left 500), and 2 leaves SetPos's (10, 20). A free panel
    // keeps (10, 20) but still hides when the host is hidden.
    const Case cases[] = {
        {true, 0, 437, 252, true, true, 107, 300}, {true, 1, 437, 252, true, true, 500, 162},
        {true, 2, 437, 252, true, true, 10, 20},   {true, 0, 438, 252, true, false, 0, 0},
        {true, 0, 437, 251, true, false, 0, 0},    {true, 0, 437, 252, false, false, 0, 0},
        {false, 0, 300, 600, true, true, 10, 20},  {false, 0, 437, 252, false, false, 0, 0},
    };
    MakePanel();
    // Created hidden; each case sets the host's size and visibility itself.
    host = MakeHost("Tform_menu3", 500, 300, 100, 100, false);
    panel->SetOMSIMenuHandle(host);
    for (const auto& c : cases) {
        SCOPED_TRACE("attach " + std::to_string(c.attach) + " pos " + std::to_string(c.attachPos) +
                     " size " + std::to_string(c.hostW) + "x" + std::to_string(c.hostH) +
                     " visible " + std::to_string(c.hostVisible));
        Settings::panelAttach = c.attach;
        Settings::panelAttachPos = c.attachPos;
        // Reset and shown on every case, so the position and visibility checked come from
        // UpdatePanelPos alone and not from the previous case.
        panel->SetPos(10, 20);
        panel->Show(SW_SHOWNOACTIVATE);
        MoveWindow(host, 500, 300, c.hostW, c.hostH);
        ShowWindow(host, c.hostVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
        panel->UpdatePanelPos();
        EXPECT_EQ(panel->IsVisible(), c.shown);
        if (!c.shown) continue;
        Rect rect = GetWindowRect(panel->GetHandle());
        EXPECT_EQ(rect.left, c.x);
        EXPECT_EQ(rect.top, c.y);
        EXPECT_EQ(rect.Width(), 393);
        EXPECT_EQ(rect.Height(), 138);
    }
}

TEST_F(ExternalPanelTest, LightsAreDrawnInTheirColoursAndAFourthLightDoesNotExist) {
    MakePanel();
    sf::Image dark = Frame();
    // (30, 77) is light 0's place, which stays unlit until set.
    EXPECT_FALSE(SameColor(dark.getPixel(30, 77), kOrange));
    panel->SetLED(3, true);
    panel->SetLED(-1, true);
    sf::Image same = Frame();
    // Indexes 3 and -1 are outside the lights, so the frame stays byte for byte the same: 393 ×
    // 138 pixels of 4 bytes each.
    EXPECT_EQ(std::memcmp(dark.getPixelsPtr(), same.getPixelsPtr(), 393 * 138 * 4), 0);

    panel->SetLED(0, true);
    panel->SetLED(1, true);
    sf::Image lit = Frame();
    // Light 0 spans x 25–41 and ends at row 78, so x 42 and row 79 lie outside it.
    EXPECT_TRUE(SameColor(lit.getPixel(25, 76), kOrange));
    EXPECT_TRUE(SameColor(lit.getPixel(41, 78), kOrange));
    EXPECT_FALSE(SameColor(lit.getPixel(42, 78), kOrange));
    EXPECT_FALSE(SameColor(lit.getPixel(25, 79), kOrange));
    // Lights 1 and 2 share (90, 77): light 2's light blue wins over light 1's green and stays
    // after light 1 goes off.
    EXPECT_TRUE(SameColor(lit.getPixel(90, 77), kGreen));
    panel->SetLED(2, true);
    EXPECT_TRUE(SameColor(Frame().getPixel(90, 77), kLightBlue));
    panel->SetLED(1, false);
    EXPECT_TRUE(SameColor(Frame().getPixel(90, 77), kLightBlue));
}

TEST_F(ExternalPanelTest, TheOutlineIsCutByTheColourKey) {
    MakePanel();
    sf::Image frame = Frame();
    // The corners outside the outline keep the key colour while the middle does not, and the log
    // must not report missing window shapes.
    EXPECT_TRUE(SameColor(frame.getPixel(0, 0), kMagenta));
    EXPECT_TRUE(SameColor(frame.getPixel(392, 137), kMagenta));
    EXPECT_FALSE(SameColor(frame.getPixel(200, 69), kMagenta));
    EXPECT_EQ(LogText().find("Window shapes are not available"), std::string::npos);
}

TEST_F(ExternalPanelTest, RowTextsShowFromTheNextFrame) {
    MakePanel();
    sf::Image sheet;
    ASSERT_TRUE(sheet.loadFromFile(FontSheetPath()));
    // Rows start at x 25 with y 27 and y 50, 11 pixels per character; index 2 is not a shown row,
    // so only rows 0 and 1 are checked.
    panel->SetRowText(0, L"AB");
    panel->SetRowText(1, L"@Óó");
    panel->SetRowText(2, L"nowhere");
    sf::Image frame = Frame();
    EXPECT_EQ(CellDifference(frame, 25, 27, sheet, 1, 1), "");
    EXPECT_EQ(CellDifference(frame, 36, 27, sheet, 13, 1), "");
    EXPECT_EQ(CellDifference(frame, 25, 50, sheet, 85, 295), "");
    EXPECT_EQ(CellDifference(frame, 36, 50, sheet, 49, 419), "");
    EXPECT_EQ(CellDifference(frame, 47, 50, sheet, 97, 377), "");
}

TEST_F(ExternalPanelTest, CannotBeClosedAndHandsTheFocusBack) {
    mainForm = MakeHost("Tform_main", 0, 0, 1280, 1024, true);
    MakePanel(Pictures::Generated, mainForm);
    EXPECT_EQ(SendMessage(panel->GetHandle(), WM_CLOSE), 0);
    EXPECT_TRUE(IsWindow(panel->GetHandle()));
    SetFocus(panel->GetHandle());
    // Activation hands the keyboard focus to the Tform_main parent instead of keeping it on the
    // panel.
    SendMessage(panel->GetHandle(), WM_ACTIVATE, 1, 0);
    EXPECT_EQ(GetFocus(), mainForm);
}

TEST_F(ExternalPanelTest, WithoutItsPicturesThePanelLogsAndStillWorks) {
    // Each round tears down the panel, radio and process and recreates an empty folder by hand,
    // because the fixture's TearDown runs only once after both rounds.
    for (Pictures pictures : {Pictures::Missing, Pictures::Broken}) {
        SCOPED_TRACE(pictures == Pictures::Missing ? "missing" : "broken");
        MakePanel(pictures);
        StartRadio();
        std::string log = LogText();
        // The log lines are matched exactly, wording included.
        EXPECT_NE(
            log.find(
                "Failed to load panel texture. Make sure that file exists and check permissions."),
            std::string::npos);
        EXPECT_NE(
            log.find("Failed to load font. Make sure this that exists and check permissions."),
            std::string::npos);
        panel->SetRowText(0, L"LOAD MAP TO ACTIVATE");
        panel->SetLED(0, true);
        sf::Image frame = Frame();
        // Without a picture the frame shows the colour key where the picture would be, yet lights
        // still draw and clicks still reach key 1.
        EXPECT_TRUE(SameColor(frame.getPixel(200, 30), kMagenta));
        EXPECT_TRUE(SameColor(frame.getPixel(30, 77), kOrange));
        Click(280, 30);
        EXPECT_EQ(TakePanelKey(), 1);
        panel.reset();
        Generic::radio = nullptr;
        radio.reset();
        delete Generic::process;
        Generic::process = nullptr;
        fs::remove_all(files);
        fs::create_directories(files);
    }
}

}  // namespace
