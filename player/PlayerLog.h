// The player's log "wavoryplayer.txt": standard error is sent into it, truncated at every
// start, so libVLC's own messages land there too. Each line is flushed at once. When the file
// cannot be opened the lines are lost and the player works on.
#pragma once
#include <string>

namespace player {

class PlayerLog {
public:
    static constexpr const char* kFileName = "wavoryplayer.txt";

    // Opens the log in the current working directory.
    void Open();
    void Write(const std::string& line);
    void Close();

private:
    bool open_ = false;
};

}  // namespace player
