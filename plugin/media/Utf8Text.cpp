#include "media/Utf8Text.h"

#include <utf8cpp/utf8.h>

#include <cstdint>
#include <iterator>

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

bool IsScalarValue(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

}  // namespace

std::wstring DecodeUtf8Lenient(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    auto out = std::back_inserter(wide);
    if (utf8::is_valid(utf8.begin(), utf8.end())) {
        utf8::unchecked::utf8to32(utf8.begin(), utf8.end(), out);
        return wide;
    }
    std::string repaired;
    utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(repaired), kReplacement);
    utf8::unchecked::utf8to32(repaired.begin(), repaired.end(), out);
    return wide;
}

std::string EncodeUtf8Lenient(std::wstring_view wide) {
    std::string utf8;
    utf8.reserve(wide.size());
    auto out = std::back_inserter(utf8);
    for (wchar_t c : wide) {
        auto value = static_cast<std::uint32_t>(c);
        if (value < 0x80) {
            utf8 += static_cast<char>(value);
            continue;
        }
        utf8::unchecked::append(IsScalarValue(value) ? value : kReplacement, out);
    }
    return utf8;
}
