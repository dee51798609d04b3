// Raw key input from the console (line input and echo off); from a pipe or file, plain bytes.
#include "platform/terminal.h"

#include <cstring>

#include "win32.h"

namespace platform {

// The console mode is kept in saved_ as raw bytes. The assertion checks that a DWORD fits within
// the 64 bytes it allows.
static_assert(sizeof(DWORD) <= 64, "console settings buffer too small");

RawTerminal::RawTerminal() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails when standard input is a pipe or file. In that case nothing is changed
    // and active_ keeps its initial value.
    if (!GetConsoleMode(input, &mode)) return;
    std::memcpy(saved_, &mode, sizeof mode);
    active_ = SetConsoleMode(input, mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) != 0;
}

RawTerminal::~RawTerminal() {
    // The mode is restored only when the constructor actually changed it.
    if (!active_) return;
    DWORD mode = 0;
    std::memcpy(&mode, saved_, sizeof mode);
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), mode);
}

// Never waits. The result -1 means no byte is available now or a read failed, and -2 means end of
// input. On a console, only key presses whose character is non-zero and below 0x80 count. Other
// events are consumed until the queue is empty.
int RawTerminal::ReadByte() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (active_) {
        for (;;) {
            DWORD waiting = 0;
            if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return -1;
            INPUT_RECORD record{};
            DWORD read = 0;
            if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return -1;
            if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
            wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
            if (c != 0 && c < 0x80) return static_cast<unsigned char>(c);
        }
    }
    DWORD available = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
        return ::GetLastError() == ERROR_BROKEN_PIPE ? -2 : -1;
    }
    if (available == 0) return -1;
    unsigned char byte = 0;
    DWORD read = 0;
    if (!ReadFile(input, &byte, 1, &read, nullptr)) return -1;
    return read == 0 ? -2 : byte;
}

}  // namespace platform
