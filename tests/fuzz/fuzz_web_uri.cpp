// Web addresses from arbitrary text: the absolute form, resolution against a base, and the
// well-formedness tests. What comes out is plain ASCII that reads back as an absolute URI.
#include <cstdint>
#include <string>

#include "netradio/WebUri.h"

namespace {

void CheckAbsolute(const std::string& uri) {
    for (unsigned char c : uri)
        if (c <= 0x20 || c >= 0x7F) __builtin_trap();
    if (!WebUri::IsWellFormedAbsolute(uri)) __builtin_trap();
    if (WebUri::Scheme(uri).empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto absolute = WebUri::AbsoluteUri(text)) CheckAbsolute(*absolute);
    if (const auto resolved = WebUri::Resolve("http://radio.example/a/b/page.html?x=1", text))
        CheckAbsolute(*resolved);
    // The text as base, a fixed reference.
    if (const auto resolved = WebUri::Resolve(text, "../stream.mp3")) CheckAbsolute(*resolved);
    const bool absolute = WebUri::IsWellFormedAbsolute(text);
    const bool relative = WebUri::IsWellFormedRelative(text);
    if (absolute && relative) __builtin_trap();
    if (absolute && !WebUri::AbsoluteUri(text)) __builtin_trap();
    return 0;
}
