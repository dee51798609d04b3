// The radio tests' player as a Windows program, for the stand-in's scenarios under Wine, where
// the real player has no libVLC to load: it answers the commands the radio core sends, with a
// volume it keeps and a playing stereo medium. The initial volume comes from the file
// "initial_volume" beside it (60 without one). Ends at "quit" or at the end of its input.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/fs.h"

int main() {
    std::string folder = platform::GetExecutablePath();
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    int volume = 60, step = 1;
    std::ifstream(folder + "initial_volume") >> volume;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("vol step ", 0) == 0) {
            step = std::stoi(line.substr(9));
        } else if (line == "vol inc") {
            volume = std::min(volume + step, 100);
        } else if (line == "vol dec") {
            volume = std::max(volume - step, 0);
        } else if (line == "vol get") {
            std::cout << volume << std::endl;
        } else if (line == "get_state") {
            std::cout << 3 << std::endl;
        } else if (line == "track get") {
            std::cout << 0 << std::endl;
        } else if (line == "get_media_track_params") {
            std::cout << "2\naudio 2 44100\nvideo 640 480" << std::endl;
        } else if (line == "libvlc_version") {
            std::cout << "3.0.99.0" << std::endl;
        } else if (line == "version") {
            std::cout << "1.0.0.0" << std::endl;
        } else if (line == "quit") {
            return 0;
        }
    }
    return 0;
}
