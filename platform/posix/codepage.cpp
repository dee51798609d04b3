// The code page is single-byte, so both directions are table look-ups built once through iconv.
#include "platform/codepage.h"

#include <iconv.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

// toWide gives the wide character for every byte. fromWide holds the reverse only for bytes that
// decoded, so U+FFFD never maps back to a byte.
struct CodePageTables {
    std::array<wchar_t, 256> toWide{};
    std::unordered_map<wchar_t, char> fromWide;
};

const CodePageTables& Tables() {
    static CodePageTables tables;
    static std::once_flag once;
    // Runs once per process, safely across threads. The code page is therefore read from
    // WAVORY_CODEPAGE at the first conversion, and later changes to the variable have no effect.
    std::call_once(once, [] {
        iconv_t converter = iconv_open("UTF-32LE", CodePageName().c_str());
        for (int byte = 0; byte < 256; ++byte) {
            // Bytes below 0x80 are taken as ASCII without asking iconv. An upper byte keeps U+FFFD
            // if iconv cannot open the encoding or rejects the byte.
            wchar_t value = byte < 0x80 ? static_cast<wchar_t>(byte) : L'\xFFFD';
            if (converter != reinterpret_cast<iconv_t>(-1) && byte >= 0x80) {
                char in = static_cast<char>(byte);
                char32_t out = 0;
                char* inPtr = &in;
                char* outPtr = reinterpret_cast<char*>(&out);
                size_t inLeft = 1, outLeft = sizeof out;
                if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
                    value = static_cast<wchar_t>(out);
                // Resets the converter's state so that a failed byte leaves nothing behind for the
                // next one.
                iconv(converter, nullptr, nullptr, nullptr, nullptr);
            }
            tables.toWide[byte] = value;
            // emplace keeps the first byte when two bytes decode to the same character.
            if (value != L'\xFFFD') tables.fromWide.emplace(value, static_cast<char>(byte));
        }
        if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    });
    return tables;
}

}  // namespace

std::string CodePageName() {
    const char* name = std::getenv("WAVORY_CODEPAGE");
    return name && *name ? name : "WINDOWS-1252";
}

std::wstring CodePageToWide(std::string_view bytes) {
    const auto& tables = Tables();
    std::wstring text;
    text.reserve(bytes.size());
    for (char byte : bytes) text += tables.toWide[static_cast<unsigned char>(byte)];
    return text;
}

std::string WideToCodePage(std::wstring_view text) {
    const auto& tables = Tables();
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t c : text) {
        auto found = tables.fromWide.find(c);
        // A character with no byte in the table, U+FFFD included, becomes '?'.
        bytes += found != tables.fromWide.end() ? found->second : '?';
    }
    return bytes;
}

}  // namespace platform
