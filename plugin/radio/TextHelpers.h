// Text helpers shared by every subsystem: accent replacement for the display, conversions
// between the code page, UTF-8 and wide text, trimming and the random helpers.
#pragma once
#include <cstdint>
#include <string>

namespace Generic {

// Replaces accented letters by plain ones in a zero-terminated buffer, in place.
void FilterDiacChar(wchar_t* buffer);
// One group of the accent table: every character of `group` becomes `plain`.
void FilterDiacLoopArray(wchar_t* buffer, const wchar_t* group, int count, wchar_t plain);
std::wstring FilterDiac(std::wstring text);

// A number from minimum up to maximum - 1, every one equally likely (minimum when the range is
// empty). All random choices draw from one generator, seeded at random once.
std::int32_t random(std::int32_t minimum, std::int32_t maximum);
// Makes the following choices repeatable.
void SeedRandom(std::uint32_t seed);
// `length` random letters and digits.
std::string GenerateText(int length);

}  // namespace Generic

// Code page <-> wide text. Conversion from narrow text stops at an embedded zero.
std::wstring towstring(const std::string& narrow);
std::string tostring(const std::wstring& wide);

// UTF-8 <-> wide text, every code point. Never throw: bytes that are not UTF-8 are carried as
// U+DC80..U+DCFF and written back as the same bytes, so paths survive the round trip.
std::wstring utf8_to_wstring(const std::string& utf8);
std::string wstring_to_utf8(const std::wstring& wide);

bool myisspace(int c);
std::string& ltrim(std::string& s);
std::string& rtrim(std::string& s);
std::string& trim(std::string& s);
