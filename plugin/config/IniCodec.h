// UTF-8 <-> wide text for the settings file and its path. Unlike the display helpers this keeps
// every code point, so a file that is loaded and saved again keeps its bytes.
#pragma once
#include <cstddef>
#include <string>

namespace IniCodec {

std::string EncodeUtf8(const std::wstring& text);
// Decodes `bytes` from `position` up to the next LF (consumed, not returned) or the end.
// False when an invalid sequence is met; `line` then holds what was decoded before it.
bool DecodeUtf8Line(const std::string& bytes, std::size_t& position, std::wstring& line);

}  // namespace IniCodec
