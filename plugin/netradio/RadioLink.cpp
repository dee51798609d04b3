/*
 * Finds the first line reading exactly "[radio]" in the main directory's "options.cfg" and returns
 * the line after it, widened. A missing file, no such line, or nothing after it gives an empty
 * string.
 */
#include "netradio/RadioLink.h"

#include <fstream>

#include "host/OMSI2Misc.h"
#include "platform/fs.h"
#include "radio/TextHelpers.h"

namespace Generic {

std::wstring GetRadioLinkFromConfig() {
    constexpr std::size_t kMaxLine = 8192;
    std::ifstream config(wstring_to_utf8(OMSI2Misc::GetMainDirectoryPath()) +
                             platform::kPathSeparator + "options.cfg",
                         std::ios::binary);
    std::string line;
    auto readLine = [&]() {
        line.clear();
        char c;
        bool any = false;
        while (config.get(c)) {
            any = true;
            if (c == '\n') break;
            // Characters past 8192 are dropped but still read, so the next call starts after the
            // newline.
            if (line.size() < kMaxLine) line += c;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return any;
    };
    while (readLine()) {
        if (line == "[radio]") return readLine() ? towstring(line) : std::wstring();
    }
    return {};
}

}  // namespace Generic
