// The system's ANSI code page (or the one WAVORY_CODEPAGE names, as "WINDOWS-1250" or
// "CP1250"). It must be single-byte; a multi-byte one falls back to Windows-1252.
#include <cstdlib>

#include "../common/native.h"
#include "platform/codepage.h"
#include "win32.h"

namespace platform {
namespace {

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

UINT ChosenCodePage() {
    static const UINT chosen = [] {
        UINT codePage = NamedCodePage();
        if (!codePage) codePage = GetACP();
        return IsSingleByte(codePage) ? codePage : 1252u;
    }();
    return chosen;
}

}  // namespace

std::string CodePageName() { return "WINDOWS-" + std::to_string(ChosenCodePage()); }

namespace native {

std::array<wchar_t, 128> CodePageUpperHalf() {
    std::array<wchar_t, 128> upper;
    for (int byte = 0x80; byte < 0x100; ++byte) {
        char in = static_cast<char>(byte);
        wchar_t out = 0;
        upper[byte - 0x80] =
            MultiByteToWideChar(ChosenCodePage(), MB_ERR_INVALID_CHARS, &in, 1, &out, 1) == 1
                ? out
                : L'\xFFFD';
    }
    return upper;
}

}  // namespace native
}  // namespace platform
