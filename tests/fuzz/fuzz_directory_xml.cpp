// The Icecast listing reader on arbitrary bytes, with and without the low-quality filter: no
// crash however deep the document, and every accepted station fit for the list file.
#include <cstdint>
#include <string>

#include "netradio/platforms/IcecastPlaylist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Playlist all;
    Playlist filtered;
    bool read = IcecastPlaylist::ParseListing(text, false, all);
    if (IcecastPlaylist::ParseListing(text, true, filtered) != read) __builtin_trap();
    if (filtered.Count() > all.Count()) __builtin_trap();
    for (const PlaylistItem& station : all.items) {
        if (station.uri.empty()) __builtin_trap();
        for (wchar_t c : station.uri + station.title)
            if (c == L'\n' || c == L'\r') __builtin_trap();
    }
    return 0;
}
