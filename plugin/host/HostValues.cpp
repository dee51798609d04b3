#include "host/HostValues.h"

float HostCharacterCode(wchar_t c) { return static_cast<float>(c == L'@' ? L'?' : c); }

std::int32_t HostValueToInt(float value) {
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return 0;
    return static_cast<std::int32_t>(value);
}
