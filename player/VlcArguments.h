// The arguments the player starts libVLC with: "-I dumy --ignore-config --novideo", so that
// no user configuration is read and no video output opens. On Linux, the environment variable
// WAVORY_PLAYER_VLC_ARGS may add more, separated by white space (tests choose the audio
// output with it, for example "--aout=pulse"); without it libVLC's default output is used.
#pragma once
#include <string>
#include <vector>

namespace player {

constexpr const char* kExtraArgumentsVariable = "WAVORY_PLAYER_VLC_ARGS";

// The fixed arguments followed by the words of `extra` (may be null).
std::vector<std::string> VlcArguments(const char* extra);

}  // namespace player
