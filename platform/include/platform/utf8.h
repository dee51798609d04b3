// UTF-8, the platform's own encoding of text and of file names, and wide text, which holds any
// code point (wchar_t is 32 bits here). None of these conversions fails or throws.
//
// A file name is bytes and need not be UTF-8. Bytes that are not part of valid UTF-8 become
// the lone surrogates U+DC80..U+DCFF on the way in and the same bytes on the way out, so every
// name survives file system -> wide text -> file system.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Bytes to wide text: UTF-8 decoded, every other byte 0xXY kept as U+DCXY.
std::wstring Utf8ToWide(std::string_view bytes);
// The exact inverse of Utf8ToWide: U+DC80..U+DCFF become their byte again; any other value
// that is no Unicode scalar becomes U+FFFD. Used for paths and for text that must come back
// as it was read.
std::string WideToBytes(std::wstring_view text);

// Valid UTF-8 for text that leaves the process (the log, the terminal, diagnostics): as
// WideToBytes, but kept bytes and every other non-scalar value become U+FFFD.
std::string CodePointToUtf8(char32_t c);
std::string WideToUtf8(std::wstring_view text);

}  // namespace platform
