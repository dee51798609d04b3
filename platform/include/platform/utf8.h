// UTF-8, the platform's own text encoding, for text that leaves the process (the terminal,
// diagnostics). Never fails: what cannot be encoded becomes U+FFFD.
#pragma once
#include <string>

namespace platform {

std::string CodePointToUtf8(char32_t c);
std::string WideToUtf8(const std::wstring& text);

}  // namespace platform
