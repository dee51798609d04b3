// The asynchronous key state of the keys the radio polls (the media play/pause key).
#pragma once

namespace platform {

constexpr int VK_MEDIA_PLAY_PAUSE = 0xB3;

// Bit 0 is set when the key was pressed since the last call for that key (the press is latched
// until then); bit 15 while it is held.
short GetAsyncKeyState(int virtualKey);
// What a host calls when the user presses a key that the platform would see system-wide.
void InjectKeyPress(int virtualKey);

}  // namespace platform
