// The interactive terminal: raw key input without echo, restored on exit.
#pragma once

namespace platform {

class RawTerminal {
public:
    RawTerminal();  // switches standard input to raw mode when it is a terminal
    ~RawTerminal();
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    bool IsTerminal() const { return active_; }
    // The next byte typed, or -1 when none is waiting; -2 at the end of input.
    int ReadByte();

private:
    bool active_ = false;
    unsigned char saved_[64] = {};  // the terminal's settings before raw mode
};

}  // namespace platform
