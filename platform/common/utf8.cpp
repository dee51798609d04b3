// Wide text is UTF-32 on Linux and UTF-16 on Windows, where a character outside the basic
// plane is a surrogate pair. Bytes that are not valid UTF-8 travel as the lone surrogates
// U+DC80..U+DCFF, which both file systems accept in names, so a path survives bytes -> wide ->
// bytes.
#include "platform/utf8.h"

#include <cstdint>

#include "utf8_codec.h"

namespace platform {
using namespace utf8codec;

namespace {

constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

void AppendWide(std::wstring& out, char32_t c) {
    if (!kWideIsUtf16 || c < 0x10000) {
        out += static_cast<wchar_t>(c);
    } else {
        out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

// The character at `i`, a surrogate pair of UTF-16 joined; a lone surrogate stands for itself.
char32_t NextCharacter(std::wstring_view text, std::size_t& i) {
    auto c = static_cast<char32_t>(static_cast<std::uint32_t>(text[i++]));
    if (kWideIsUtf16 && c >= 0xD800 && c <= 0xDBFF && i < text.size()) {
        auto low = static_cast<char32_t>(static_cast<std::uint32_t>(text[i]));
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++i;
            return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return c;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t value = 0;
        std::size_t length = ValidSequenceAt(bytes, i, value);
        if (length == 0) {
            out += static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        AppendWide(out, value);
        i += length;
    }
    return out;
}

std::string WideToBytes(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = NextCharacter(text, i);
        if (IsEscapedByte(c)) {
            out += static_cast<char>(c - kEscapeBase);
        } else {
            Append(out, IsScalar(c) ? c : kReplacement);
        }
    }
    return out;
}

std::string CodePointToUtf8(char32_t c) {
    std::string out;
    Append(out, IsScalar(c) ? c : kReplacement);
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = NextCharacter(text, i);
        Append(out, IsScalar(c) ? c : kReplacement);
    }
    return out;
}

}  // namespace platform
