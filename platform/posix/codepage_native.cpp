// The code page is any single-byte encoding iconv knows, Windows-1252 unless WAVORY_CODEPAGE
// names another.
#include <iconv.h>

#include <cstdlib>

#include "../common/native.h"
#include "platform/codepage.h"

namespace platform {

std::string CodePageName() {
    const char* name = std::getenv("WAVORY_CODEPAGE");
    // An empty variable counts as unset.
    return name && *name ? name : "WINDOWS-1252";
}

namespace native {

// Decodes bytes 0x80 to 0xFF into a new table on every call, with entry i for byte 0x80 + i. An
// entry stays U+FFFD when iconv cannot open the encoding or rejects that byte.
std::array<wchar_t, 128> CodePageUpperHalf() {
    std::array<wchar_t, 128> upper;
    upper.fill(L'\xFFFD');
    iconv_t converter = iconv_open("UTF-32LE", CodePageName().c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return upper;
    for (int byte = 0x80; byte < 0x100; ++byte) {
        char in = static_cast<char>(byte);
        char32_t out = 0;
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(&out);
        size_t inLeft = 1, outLeft = sizeof out;
        if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            upper[byte - 0x80] = static_cast<wchar_t>(out);
        // Resets the conversion state after each byte so that one failure cannot affect the next.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    return upper;
}

}  // namespace native
}  // namespace platform
