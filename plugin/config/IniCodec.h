// The settings file's bytes <-> wide text. Every code point is kept, and bytes that are not
// UTF-8 (a folder name in another encoding, a file edited as Windows-1252) are carried through
// and written back unchanged, so a file that is loaded and saved again keeps its bytes.
#pragma once
#include <cstddef>
#include <string>

namespace IniCodec {

std::string EncodeUtf8(const std::wstring& text);
// Decodes `bytes` from `position` up to the next LF (consumed, not returned) or the end.
std::wstring DecodeUtf8Line(const std::string& bytes, std::size_t& position);

}  // namespace IniCodec
