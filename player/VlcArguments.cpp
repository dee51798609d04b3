/*
 * Builds libVLC's start-up arguments: four fixed ones, then each white-space-separated word of the
 * optional extra text, in order.
 */
#include "VlcArguments.h"

#include <sstream>

namespace player {

std::vector<std::string> VlcArguments(const char* extra) {
    std::vector<std::string> arguments = {"-I", "dumy", "--ignore-config", "--novideo"};
    if (!extra) return arguments;
    std::istringstream words(extra);
    std::string word;
    while (words >> word) arguments.push_back(word);
    return arguments;
}

}  // namespace player
