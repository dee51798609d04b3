/*
 * Converts between the simulator's float variables and the plugin's characters, integers and key
 * codes.
 */
#include "host/HostValues.h"

float HostCharacterCode(wchar_t c) { return static_cast<float>(c == L'@' ? L'?' : c); }

namespace {
// NaN fails both comparisons. The upper bound is exclusive because 2147483648 is one past the
// largest int32.
bool FitsInt32(float value) { return value >= -2147483648.0f && value < 2147483648.0f; }
}  // namespace

std::int32_t HostValueToInt(float value) {
    return FitsInt32(value) ? static_cast<std::int32_t>(value) : 0;
}

std::int32_t HostKeyCode(float value) {
    return FitsInt32(value) ? static_cast<std::int32_t>(value) : kNoKey;
}
