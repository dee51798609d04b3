// The code page is single-byte, so both directions are table look-ups built once from the
// characters the platform gives for its upper half.
#include "platform/codepage.h"

#include <array>
#include <mutex>
#include <unordered_map>

#include "native.h"

namespace platform {
namespace {

struct CodePageTables {
    std::array<wchar_t, 256> toWide{};
    std::unordered_map<wchar_t, char> fromWide;
};

const CodePageTables& Tables() {
    static CodePageTables tables;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::array<wchar_t, 128> upper = native::CodePageUpperHalf();
        for (int byte = 0; byte < 256; ++byte) {
            wchar_t value = byte < 0x80 ? static_cast<wchar_t>(byte) : upper[byte - 0x80];
            tables.toWide[byte] = value;
            if (value != L'\xFFFD') tables.fromWide.emplace(value, static_cast<char>(byte));
        }
    });
    return tables;
}

bool IsSurrogatePair(std::wstring_view text, std::size_t i) {
    return sizeof(wchar_t) == 2 && text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
           text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
}

}  // namespace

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
        auto found = tables.fromWide.find(text[i]);
        bytes += found != tables.fromWide.end() ? found->second : '?';
        // A character outside the basic plane is one "?", not two.
        if (IsSurrogatePair(text, i)) ++i;
    }
    return bytes;
}

}  // namespace platform
