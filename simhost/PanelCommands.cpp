/*
 * Drives the radio's panel window from outside. It finds the panel as the first layered window in
 * the thread's window tree, waiting up to kPanelWaitMs and running simulator frames while it
 * waits. It then clicks a button by sending mouse messages at the button's centre taken from
 * PanelLayout, saves the window's frame, or queries its lights and mode through the PanelQuery
 * message. Button names go through the keypad's key names, so a name is a panel button only when
 * its key code appears in PanelLayout::kButtons.
 */
#include "PanelCommands.h"

#include <chrono>
#include <iterator>

#include "Simulator.h"
#include "panel/PanelLayout.h"
#include "panel/PanelQuery.h"
#include "platform/utf8.h"
#include "platform/window.h"
#include "platform/window_frame.h"
#include "radio/KeyInput.h"

namespace {

constexpr int kPanelWaitMs = 5000;

// The panel is the plugin's one layered window, top-level or a child of the main window.
platform::WindowHandle FindLayered(const std::vector<platform::WindowHandle>& windows) {
    // Depth-first: each window is checked before its children, so a layered parent is found before
    // a layered child.
    for (platform::WindowHandle window : windows) {
        if (platform::GetWindowExStyle(window) & platform::WS_EX_LAYERED) return window;
        if (platform::WindowHandle found = FindLayered(platform::GetChildren(window))) return found;
    }
    return 0;
}

platform::WindowHandle AwaitPanel(Simulator& simulator) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPanelWaitMs);
    while (true) {
        if (platform::WindowHandle panel = FindLayered(platform::GetThreadTopLevelWindows()))
            return panel;
        // Gives up at the deadline, or as soon as the plugin has been unloaded, since no panel can
        // appear after that.
        if (std::chrono::steady_clock::now() >= end || !simulator.IsLoaded()) return 0;
        simulator.RunFor(Simulator::kFrameMs);
    }
}

const PanelLayout::Button* FindButton(const std::string& name) {
    KeyCode key = Key::FromName(name);
    for (const auto& button : PanelLayout::kButtons)
        if (button.key == key) return &button;
    return nullptr;
}

}  // namespace

bool IsPanelButtonName(const std::string& name) { return FindButton(name) != nullptr; }

bool ClickPanelButton(Simulator& simulator, const std::string& name, std::string& error) {
    const PanelLayout::Button* button = FindButton(name);
    platform::WindowHandle panel = AwaitPanel(simulator);
    if (!button || !panel) {
        error = button ? "the radio has no panel window" : "no panel button " + name;
        return false;
    }
    const int half = PanelLayout::kButtonSize / 2;
    // A button at left 10 and top 4, with a kButtonSize of 20, is clicked at (20, 14).
    platform::LParam centre = platform::MakePointParam(button->left + half, button->top + half);
    // The move goes first so the panel has the pointer position; only a move and a release are
    // sent, with no button-down.
    platform::SendMessage(panel, platform::WM_MOUSEMOVE, 0, centre);
    platform::SendMessage(panel, platform::WM_LBUTTONUP, 0, centre);
    return true;
}

bool SavePanelShot(Simulator& simulator, const std::string& path, std::string& error) {
    platform::WindowHandle panel = AwaitPanel(simulator);
    if (!panel) {
        error = "the radio has no panel window";
        return false;
    }
    if (!platform::SaveWindowFrame(panel, path)) {
        error = "the panel could not save its frame to " + path + " (is there a display?)";
        return false;
    }
    return true;
}

bool ReadPanelState(PanelState& state) {
    // Unlike the click and the shot, this neither waits nor runs frames; it answers only for a
    // panel that already exists.
    platform::WindowHandle panel = FindLayered(platform::GetThreadTopLevelWindows());
    if (!panel) return false;
    wchar_t mode[64] = {};
    // The buffer's size in wide characters goes as wParam and its address as lParam, and the
    // result is read as PanelQuery bit flags. The buffer starts zeroed, so a mode the panel leaves
    // unwritten reads as empty.
    platform::LResult lights = platform::SendMessage(panel, PanelQuery::kState, std::size(mode),
                                                     reinterpret_cast<platform::LParam>(mode));
    state.playing = lights & PanelQuery::kPlaying;
    state.stereo = lights & PanelQuery::kStereo;
    state.multiChannel = lights & PanelQuery::kMultiChannel;
    state.mode = platform::WideToUtf8(mode);
    return true;
}
