// The system's ANSI code page (or the one WAVORY_CODEPAGE names, as "WINDOWS-1250" or
// "CP1250"). It must be single-byte; a multi-byte one falls back to Windows-1252. Both
// directions are table look-ups built once.
#include "platform/codepage.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "win32.h"

namespace platform {
namespace {

// toWide maps each byte to its character. fromWide is the reverse, and holds only bytes that
// decoded.
struct CodePageTables {
    UINT codePage = 1252;
    std::array<wchar_t, 256> toWide{};
    std::unordered_map<wchar_t, char> fromWide;
};

// Reads the number from the first digit onwards, so "WINDOWS-1250" and "CP1250" both give 1250. An
// unset value, or one with no digits, gives 0, which means the system code page is used.
UINT NamedCodePage() {
    const char* name = std::getenv("WAVORY_CODEPAGE");
    if (!name) return 0;
    std::string text = name;
    std::size_t digits = text.find_first_of("0123456789");
    if (digits == std::string::npos) return 0;
    return static_cast<UINT>(std::strtoul(text.c_str() + digits, nullptr, 10));
}

bool IsSingleByte(UINT codePage) {
    CPINFO info{};
    return GetCPInfo(codePage, &info) && info.MaxCharSize == 1;
}

// call_once builds the tables a single time, even when the first callers arrive from several
// threads.
const CodePageTables& Tables() {
    static CodePageTables tables;
    static std::once_flag once;
    std::call_once(once, [] {
        UINT codePage = NamedCodePage();
        if (!codePage) codePage = GetACP();
        if (!IsSingleByte(codePage)) codePage = 1252;
        tables.codePage = codePage;
        for (int byte = 0; byte < 256; ++byte) {
            // Bytes below 0x80 map to themselves without a call. A higher byte that the code page
            // does not define fails the strict decode and stays U+FFFD.
            wchar_t value = byte < 0x80 ? static_cast<wchar_t>(byte) : L'\xFFFD';
            char in = static_cast<char>(byte);
            wchar_t out = 0;
            if (byte >= 0x80 &&
                MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) == 1)
                value = out;
            tables.toWide[byte] = value;
            // U+FFFD stays out of the reverse map. If two bytes decode to the same character,
            // emplace keeps the lower byte.
            if (value != L'\xFFFD') tables.fromWide.emplace(value, static_cast<char>(byte));
        }
    });
    return tables;
}

}  // namespace

// Gives, for example, "WINDOWS-1250".
std::string CodePageName() { return "WINDOWS-" + std::to_string(Tables().codePage); }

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
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        auto found = tables.fromWide.find(c);
        // Any character with no byte in the code page becomes '?'. A surrogate pair such as D83D
        // DE00 gives a single '?'.
        bytes += found != tables.fromWide.end() ? found->second : '?';
        // A character outside the basic plane is one "?", not two.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
    }
    return bytes;
}

}  // namespace platform
