// The UTF-8 codec that both platforms' text conversions share: encoding one code point,
// checking one sequence, and the escapes that carry bytes which are not UTF-8.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8codec {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

inline bool IsScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }
inline bool IsEscapedByte(char32_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

// Appends `c` (a scalar value) as UTF-8.
void Append(std::string& out, char32_t c);
// The length of the valid UTF-8 sequence at `i` (shortest form, scalar values only), or 0.
std::size_t ValidSequenceAt(std::string_view s, std::size_t i, char32_t& value);

}  // namespace platform::utf8codec
