#include "Interactive.h"

#include <array>
#include <cstdio>
#include <string>

#include "PanelCommands.h"
#include "Simulator.h"
#include "platform/interrupt.h"
#include "platform/keyboard.h"
#include "platform/native_window.h"
#include "platform/terminal.h"

namespace {

const char* const kHelp =
    "keys: 0-9 digits, Enter, Backspace = Cancel, a = F1 (mode menu), s = F2 (radio menu), "
    "d = F3 / SRC, p = pause, m = media key, o = options dialog, q = quit; with a display, the "
    "panel "
    "window's keys work too";

const char* Light(bool on) { return on ? "[x]" : "[ ]"; }

// The two rows, the panel's three lights beside row 0 and the current mode beside row 1.
std::array<std::string, 2> View(Simulator& simulator) {
    std::array<std::string, 2> lines = {"|" + simulator.Row(0) + "|", "|" + simulator.Row(1) + "|"};
    PanelState panel;
    if (ReadPanelState(panel)) {
        lines[0] += std::string("  ") + Light(panel.playing) + " playing  " + Light(panel.stereo) +
                    " stereo  " + Light(panel.multiChannel) + " multi-channel";
        if (!panel.mode.empty()) lines[1] += "  mode: " + panel.mode;
    }
    return lines;
}

void Draw(const std::array<std::string, 2>& lines) {
    // Return to the start of the two lines and redraw them in place, clearing what a longer
    // line before left behind.
    std::printf("\r%s\033[K\n%s\033[K\033[1A\r", lines[0].c_str(), lines[1].c_str());
    std::fflush(stdout);
}

// The keypad code for a typed byte; -1 for none.
int KeyForByte(int byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    switch (byte) {
        case '\n':
        case '\r':
            return 11;
        case 127:
        case 8:
        case 'c':
            return 10;
        case 'a':
            return 12;
        case 's':
            return 13;
        case 'd':
            return 14;
        default:
            return -1;
    }
}

// Keys such as Insert, Delete and the arrows arrive as escape sequences ("ESC [ 2 ~"); their
// bytes are not keys of the radio.
class EscapeSequences {
public:
    // True when the byte belongs to an escape sequence.
    bool Swallow(int byte) {
        switch (state_) {
            case State::Text:
                if (byte != 27) return false;
                state_ = State::Escape;
                return true;
            case State::Escape:
                state_ = byte == '[' ? State::Csi : byte == 'O' ? State::Single : State::Text;
                return true;
            case State::Csi:
                if (byte >= 0x40 && byte <= 0x7E) state_ = State::Text;  // the final byte
                return true;
            case State::Single:
                state_ = State::Text;
                return true;
        }
        return false;
    }

private:
    enum class State { Text, Escape, Csi, Single } state_ = State::Text;
};

// Without a display the dialog exists only for scripts: nobody could see it.
void OpenOptions(Simulator& simulator) {
    std::string error = "No display: the options dialog cannot be shown";
    if (platform::HasDisplay() && simulator.Options().Open(error)) return;
    std::printf("\n%s\n\n", error.c_str());
}

}  // namespace

int RunInteractive(Simulator& simulator) {
    platform::RawTerminal terminal;
    std::printf("%s\n\n", kHelp);
    simulator.SetMapLoaded();
    bool paused = false;
    std::array<std::string, 2> lastDrawn;
    EscapeSequences escapes;
    while (simulator.IsLoaded() && !platform::InterruptRequested()) {
        for (int byte; (byte = terminal.ReadByte()) != -1;) {
            if (byte != -2 && escapes.Swallow(byte)) continue;
            if (byte == -2 || byte == 'q') {
                std::printf("\n\n");
                simulator.Quit();
                return 0;
            }
            if (byte == 'p') simulator.SetPause(paused = !paused);
            if (byte == 'm') platform::InjectKeyPress(platform::VK_MEDIA_PLAY_PAUSE);
            if (byte == 'o') OpenOptions(simulator);
            int key = KeyForByte(byte);
            if (key >= 0) simulator.PressKey(key);
        }
        simulator.RunFor(50);  // queued presses go on one per radio tick
        std::array<std::string, 2> view = View(simulator);
        if (view != lastDrawn) {
            Draw(view);
            lastDrawn = view;
        }
    }
    return 0;
}
