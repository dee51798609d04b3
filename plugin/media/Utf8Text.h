// UTF-8 <-> wide text for file content and paths that never throws: bytes that are not valid
// UTF-8 become U+FFFD, and characters outside the Basic Multilingual Plane are kept (wchar_t
// holds 32 bits here), so valid text converts both ways without loss.
#pragma once
#include <string>
#include <string_view>

std::wstring DecodeUtf8Lenient(std::string_view utf8);
// Values that are no Unicode scalar (surrogates, above U+10FFFF) become U+FFFD.
std::string EncodeUtf8Lenient(std::wstring_view wide);
