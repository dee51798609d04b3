// The playlist reader on arbitrary bytes: encoding guess, reading with and without a filter,
// writing the result and reading it back, and removing duplicates.
#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_set>

#include "media/Playlist.h"

namespace {

// Rejects every entry whose location has an odd length, so rejected entries stay current.
class OddLengthFilter : public PlaylistPredicate {
public:
    bool operator()(const PlaylistItem& item) override { return item.uri.size() % 2 == 0; }
};

void CheckDistinct(Playlist& list) {
    std::size_t before = list.Count();
    list.MakeDistinct();
    if (list.Count() > before) __builtin_trap();
    for (std::size_t i = 0; i < list.Count(); ++i) {
        PlaylistPredicateDuplicateURI duplicate(list[i]);
        for (std::size_t j = i + 1; j < list.Count(); ++j)
            if (duplicate(list[j])) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    int flags = M3UFlagsFor(GuessEncoding(in));
    in.clear();
    in.seekg(0);

    Playlist list;
    OddLengthFilter filter;
    list.ReadM3U(in, flags, size % 2 ? &filter : nullptr);

    Playlist forcedUtf8;
    std::istringstream forced(bytes);
    forcedUtf8.ReadM3U(forced, Playlist::UTF8 | Playlist::SkipSignature);
    CheckDistinct(forcedUtf8);

    // What is written reads back as what was written: writing it again gives the same bytes.
    std::ostringstream out;
    list.WriteM3U(out);
    Playlist again;
    std::istringstream saved(out.str());
    const int savedFlags = M3UFlagsFor(GuessEncoding(saved));
    saved.clear();
    saved.seekg(0);
    again.ReadM3U(saved, savedFlags);
    std::ostringstream outAgain;
    again.WriteM3U(outAgain);
    if (outAgain.str() != out.str()) __builtin_trap();

    CheckDistinct(list);
    return 0;
}
