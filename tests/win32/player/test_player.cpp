// The radio tests' player as a Windows program, for the stand-in's scenarios under Wine, where
// the real player has no libVLC to load. It speaks the player's whole protocol: every query gets
// a reply of the real player's shape, for a stereo medium that plays and never ends. It keeps
// the volume, its step, the time, the channel and the audio track it is given. The initial
// volume comes from the file "initial_volume" beside it (60 without one). Ends at "quit" or at
// the end of its input.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "platform/fs.h"

namespace {

struct Player {
    int volume = 60, step = 1, time = 0, channel = 0, track = 0;

    // Commands of the form "NAME get", "NAME set N", "vol inc" and the like.
    bool GetOrSet(const std::string& line) {
        static const std::map<std::string, int Player::*> values = {{"vol", &Player::volume},
                                                                    {"time", &Player::time},
                                                                    {"channel", &Player::channel},
                                                                    {"track", &Player::track}};
        std::size_t space = line.find(' ');
        auto value = values.find(line.substr(0, space));
        if (space == std::string::npos || value == values.end()) return false;
        std::string rest = line.substr(space + 1);
        int Player::*field = value->second;
        if (rest == "get") {
            std::cout << this->*field << std::endl;
        } else if (rest.rfind("set ", 0) == 0) {
            this->*field = std::atoi(rest.c_str() + 4);
        } else if (field == &Player::volume && rest.rfind("step ", 0) == 0) {
            step = std::atoi(rest.c_str() + 5);
        } else if (field == &Player::volume && rest == "inc") {
            volume = std::min(volume + step, 100);
        } else if (field == &Player::volume && rest == "dec") {
            volume = std::max(volume - step, 0);
        } else if (field == &Player::track && rest == "count") {
            std::cout << 1 << std::endl;
        }
        return true;
    }
};

// Queries without an argument and their fixed replies (lines).
const std::map<std::string, std::string> kReplies = {
    {"get_state", "3"},
    {"len", "0"},
    {"type", "0"},
    {"parsed", "4"},
    {"is_parsed", "1"},
    {"is_error", "0"},
    {"is_media_ended", "0"},
    {"get_info_changed", "0"},
    {"audio_count", "1"},
    {"video_count", "0"},
    {"text_count", "0"},
    {"get_info", "0"},
    {"get_media_track_params", "2\naudio 2 44100\nvideo 640 480"},
    {"libvlc_version", "3.0.99.0"},
    {"version", "1.0.0.0"},
    {"help", "NAH!"}};

}  // namespace

int main() {
    std::string folder = platform::GetExecutablePath();
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    Player player;
    std::ifstream(folder + "initial_volume") >> player.volume;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "quit") return 0;
        auto reply = kReplies.find(line);
        if (reply != kReplies.end()) {
            std::cout << reply->second << std::endl;
        } else if (line == "get_status") {
            // The fixed replies above, then the time, length, audio track and volume.
            std::cout << "3 4 1 0 0 0 " << player.time << " 0 " << player.track << ' '
                      << player.volume << std::endl;
        } else {
            player.GetOrSet(line);  // anything else (play, load_path, ...) needs no reply
        }
    }
    return 0;
}
