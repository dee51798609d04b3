/*
 * Converts UTF-8 to wide text and back with utf8cpp and never throws. Decoding checks validity
 * first and only on failure copies the input with U+FFFD in place of bad sequences, because the
 * unchecked decoders need valid input. Encoding joins surrogate pairs where wchar_t has 16 bits
 * and replaces every value that is not a scalar.
 */
#include "media/Utf8Text.h"

#include <utf8cpp/utf8.h>

#include <cstdint>
#include <iterator>

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Surrogates and values above U+10FFFF have no UTF-8 form.
bool IsScalarValue(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Wide text is UTF-32 where wchar_t has 32 bits and UTF-16 where it has 16.
template <typename Input, typename Output>
void DecodeValid(Input first, Input last, Output out) {
    if constexpr (sizeof(wchar_t) == 2)
        utf8::unchecked::utf8to16(first, last, out);
    else
        utf8::unchecked::utf8to32(first, last, out);
}

}  // namespace

std::wstring DecodeUtf8Lenient(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    auto out = std::back_inserter(wide);
    // Valid input skips the repaired copy.
    if (utf8::is_valid(utf8.begin(), utf8.end())) {
        DecodeValid(utf8.begin(), utf8.end(), out);
        return wide;
    }
    std::string repaired;
    utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(repaired), kReplacement);
    DecodeValid(repaired.begin(), repaired.end(), out);
    return wide;
}

std::string EncodeUtf8Lenient(std::wstring_view wide) {
    std::string utf8;
    utf8.reserve(wide.size());
    auto out = std::back_inserter(utf8);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        auto value = static_cast<std::uint32_t>(wide[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            // Only the low 16 bits count as the code unit.
            value &= 0xFFFF;
            auto low = i + 1 < wide.size() ? static_cast<std::uint32_t>(wide[i + 1]) & 0xFFFF : 0u;
            if (value >= 0xD800 && value <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high
                // surrogate with no low one after it stays as it is and becomes U+FFFD below.
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // ASCII takes one byte directly.
        if (value < 0x80) {
            utf8 += static_cast<char>(value);
            continue;
        }
        utf8::unchecked::append(IsScalarValue(value) ? value : kReplacement, out);
    }
    return utf8;
}
