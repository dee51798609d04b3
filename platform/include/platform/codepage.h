// The single-byte code page that stands in for the system's ANSI code page (Windows-1252
// unless WAVORY_CODEPAGE names another iconv encoding). Used for text content only, never
// for file-system paths.
#pragma once
#include <string>
#include <string_view>

namespace platform {

std::string CodePageName();
// Every byte maps to one character; bytes the code page leaves undefined map to U+FFFD.
std::wstring CodePageToWide(std::string_view bytes);
// Characters the code page lacks become its default character "?".
std::string WideToCodePage(std::wstring_view text);

}  // namespace platform
