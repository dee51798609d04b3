// Paths and outside text as arbitrary bytes: the conversions to wide text and back must give
// the same bytes, the text written out must be valid UTF-8, and a path's "file:" URI must
// percent-decode to exactly the path's bytes. The same bytes read as wide characters (any
// 32-bit value) must convert and build a URI without failing.
#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "media/MediaURI.h"
#include "platform/utf8.h"
#include "radio/TextHelpers.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void CheckBytes(const std::string& bytes) {
    std::wstring wide = platform::Utf8ToWide(bytes);
    if (platform::WideToBytes(wide) != bytes) __builtin_trap();
    if (wstring_to_utf8(utf8_to_wstring(bytes)) != bytes) __builtin_trap();
    std::string text = platform::WideToUtf8(wide);
    if (!utf8::is_valid(text.begin(), text.end())) __builtin_trap();
    if (utf8::is_valid(bytes.begin(), bytes.end()) && text != bytes) __builtin_trap();
}

void CheckPathUri(std::string path) {
    path.erase(std::remove(path.begin(), path.end(), '\0'), path.end());  // no name holds a zero
    path.insert(path.begin(), '/');
    std::optional<std::string> uri = ToAbsoluteURI(utf8_to_wstring(path));
    if (!uri || uri->rfind("file://", 0) != 0) __builtin_trap();
    for (unsigned char c : *uri)
        if (c <= ' ' || c >= 0x7F) __builtin_trap();  // a URI is printable ASCII
    if (PercentDecoded(uri->substr(7)) != path) __builtin_trap();
}

void CheckWide(const std::uint8_t* data, std::size_t size) {
    std::wstring wide(size / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), data, wide.size() * sizeof(wchar_t));
    std::string bytes = platform::WideToBytes(wide);
    std::string text = platform::WideToUtf8(wide);
    if (!utf8::is_valid(text.begin(), text.end())) __builtin_trap();
    (void)ToAbsoluteURI(wide);
    (void)bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckBytes(bytes);
    CheckPathUri(bytes);
    CheckWide(data, size);
    return 0;
}
