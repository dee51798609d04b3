// Waits until the desktop clipboard holds text that contains the first argument, and prints
// it; exit status 1 when that does not happen within the second argument's seconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/clipboard.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: clipboard_read TEXT SECONDS\n");
        return 2;
    }
    const std::string wanted = argv[1];
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    std::string last;
    while (std::chrono::steady_clock::now() < end) {
        if (const auto text = platform::GetClipboardText()) {
            last = *text;
            if (last.find(wanted) != std::string::npos) {
                std::printf("%s\n", last.c_str());
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::fprintf(stderr, "clipboard holds \"%s\", not \"%s\"\n", last.c_str(), wanted.c_str());
    return 1;
}
