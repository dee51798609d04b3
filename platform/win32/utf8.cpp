// Wide text is UTF-16 on Windows: a character outside the basic plane is a surrogate pair.
// Bytes that are not valid UTF-8 travel as the lone surrogates U+DC80..U+DCFF, which the
// file system accepts in names, so a path survives bytes -> wide -> bytes here too.
#include "platform/utf8.h"

#include <algorithm>
#include <cstdint>

#include "../common/utf8_codec.h"
#include "win32.h"

namespace platform {
namespace {

using namespace utf8codec;

void AppendWide(std::wstring& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<wchar_t>(c);
    } else {
        out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

// The character at `i` of UTF-16 text, a pair joined; a lone surrogate stands for itself.
char32_t NextCharacter(std::wstring_view text, std::size_t& i) {
    char32_t c = static_cast<char16_t>(text[i++]);
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size()) {
        char32_t low = static_cast<char16_t>(text[i]);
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
        if (IsEscapedByte(c))
            out += static_cast<char>(c - kEscapeBase);
        else
            Append(out, IsScalar(c) ? c : kReplacement);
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

namespace win32 {

std::wstring Widen(std::string_view bytes) { return Utf8ToWide(bytes); }
std::string Narrow(std::wstring_view wide) { return WideToBytes(wide); }

std::string ErrorText(DWORD error) {
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    std::string result = "error " + std::to_string(error);
    return text.empty() ? result : result + ": " + WideToUtf8(text);
}

}  // namespace win32
}  // namespace platform
