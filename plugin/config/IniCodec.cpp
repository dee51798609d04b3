/*
 * Splits the settings bytes into lines and converts between bytes and wide text through the
 * platform's UTF-8 helpers.
 */
#include "config/IniCodec.h"

#include <string_view>

#include "platform/utf8.h"

namespace IniCodec {

std::string EncodeUtf8(const std::wstring& text) { return platform::WideToBytes(text); }

std::wstring DecodeUtf8Line(const std::string& bytes, std::size_t& position) {
    std::size_t end = bytes.find('\n', position);
    if (end == std::string::npos) end = bytes.size();
    std::wstring line =
        platform::Utf8ToWide(std::string_view(bytes).substr(position, end - position));
    // After a final LF, position stops at the end, so no empty last line is returned.
    position = end < bytes.size() ? end + 1 : end;
    return line;
}

}  // namespace IniCodec
