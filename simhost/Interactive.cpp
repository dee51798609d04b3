#include "Interactive.h"

#include <cstdio>
#include <string>

#include "Simulator.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace {

const char* const kHelp =
    "keys: 0-9 digits, Enter, Backspace = Cancel, a = F1 (mode menu), s = F2 (radio menu), "
    "d = F3 / SRC, p = pause, m = media key, o = options dialog, q = quit; with a display, the panel "
    "window's keys work too";

void Draw(Simulator& simulator) {
    // Return to the start of the two rows and redraw them in place.
    std::printf("\r|%s|\n|%s|\033[1A\r", simulator.Row(0).c_str(), simulator.Row(1).c_str());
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

void OpenOptions(Simulator& simulator) {
    std::string error;
    if (!simulator.Options().Open(error)) std::printf("\n%s\n\n", error.c_str());
}

}  // namespace

int RunInteractive(Simulator& simulator) {
    platform::RawTerminal terminal;
    std::printf("%s\n\n", kHelp);
    simulator.SetMapLoaded();
    bool paused = false;
    std::string lastDrawn;
    while (simulator.IsLoaded()) {
        for (int byte; (byte = terminal.ReadByte()) != -1;) {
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
        simulator.RunFor(50);
        std::string rows = simulator.Row(0) + simulator.Row(1);
        if (rows != lastDrawn) {
            Draw(simulator);
            lastDrawn = rows;
        }
    }
    return 0;
}
