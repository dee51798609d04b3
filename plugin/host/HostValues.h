// How values cross the simulator's float variables.
#pragma once
#include <cstdint>

// A display character as the simulator reads it: "@" shows as "?".
float HostCharacterCode(wchar_t c);
// What a vehicle script writes may be any float; NaN and values beyond 32 bits read as 0.
std::int32_t HostValueToInt(float value);
// A code that names no key: the radio and its modes pass it over.
constexpr std::int32_t kNoKey = -1;
// The key code a vehicle script writes; NaN and values beyond 32 bits are no key (not Num0).
std::int32_t HostKeyCode(float value);
