// The encoding guess and the UTF-8 conversions on arbitrary bytes. The chunked validity check
// must agree with a check over the whole buffer at every chunk size, and valid UTF-8 must
// survive decoding and encoding unchanged.
#include <utf8cpp/utf8.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "media/TextEncoding.h"
#include "media/Utf8Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream whole(bytes);
    TextEncoding encoding = GuessEncoding(whole);

    bool valid = utf8::is_valid(bytes.begin(), bytes.end());
    if (size >= 4 && encoding == TextEncoding::UTF8 && !valid) __builtin_trap();
    for (std::size_t chunk : {1, 2, 3, 5, 64}) {
        std::istringstream in(bytes);
        if (IsValidUtf8Stream(in, chunk) != valid) __builtin_trap();
    }

    std::wstring wide = DecodeUtf8Lenient(bytes);
    std::string encoded = EncodeUtf8Lenient(wide);
    if (valid && encoded != bytes) __builtin_trap();
    if (!utf8::is_valid(encoded.begin(), encoded.end())) __builtin_trap();
    return 0;
}
