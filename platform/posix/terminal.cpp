/*
 * Switches standard input out of line-buffered, echoing mode while a RawTerminal lives, so single
 * keystrokes can be read without waiting. The constructor saves the old settings and sets active_
 * only if the change took hold, so the destructor restores them only in that case.
 */
#include "platform/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace platform {

static_assert(sizeof(termios) <= 64, "terminal settings buffer too small");

RawTerminal::RawTerminal() {
    if (!::isatty(STDIN_FILENO)) return;
    termios settings{};
    if (::tcgetattr(STDIN_FILENO, &settings) != 0) return;
    std::memcpy(saved_, &settings, sizeof settings);
    settings.c_lflag &= ~(ICANON | ECHO);
    // With VMIN and VTIME both zero, read returns at once with whatever is ready.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &settings) == 0;
}

RawTerminal::~RawTerminal() {
    if (!active_) return;
    termios settings{};
    std::memcpy(&settings, saved_, sizeof settings);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

int RawTerminal::ReadByte() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0) return -1;
    unsigned char byte;
    ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    // Returns -1 when nothing is waiting or read fails, -2 at end of input, otherwise the byte as
    // 0..255.
    if (n == 0) return -2;
    return n < 0 ? -1 : byte;
}

}  // namespace platform
