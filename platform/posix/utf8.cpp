/*
 * Converts between byte strings and wide strings so that any byte sequence survives a round trip.
 * Utf8ToWide turns each byte that does not start a valid UTF-8 sequence into kEscapeBase plus that
 * byte, and WideToBytes turns such values back into the raw byte. WideToUtf8 and CodePointToUtf8
 * always write UTF-8, putting kReplacement in place of any value IsScalar rejects.
 */
#include "platform/utf8.h"

#include <cstdint>

#include "../common/utf8_codec.h"

namespace platform {
using namespace utf8codec;

std::wstring Utf8ToWide(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t value = 0;
        std::size_t length = ValidSequenceAt(bytes, i, value);
        if (length == 0) {
            // A lone 0xFF becomes kEscapeBase + 0xFF; only that one byte is consumed, and decoding
            // resumes at the next byte.
            out += static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(value);
        i += length;
    }
    return out;
}

std::string WideToBytes(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        auto c = static_cast<char32_t>(static_cast<std::uint32_t>(w));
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
    for (wchar_t w : text) {
        auto c = static_cast<char32_t>(static_cast<std::uint32_t>(w));
        Append(out, IsScalar(c) ? c : kReplacement);
    }
    return out;
}

}  // namespace platform
