/*
 * Checks how values from the simulator become display character codes, integers and key codes. '@'
 * is shown as '?', while other characters keep their code as a float. Values that are NaN,
 * infinite or beyond 32-bit range become 0, or kNoKey for keys, instead of overflowing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/HostValues.h"

TEST(HostValues, DisplayCharactersAsTheSimulatorReadsThem) {
    EXPECT_EQ(HostCharacterCode(L'@'), float(L'?'));
    EXPECT_EQ(HostCharacterCode(L' '), 32.0f);
    EXPECT_EQ(HostCharacterCode(L'\u0141'), float(0x141));
}

TEST(HostValues, ScriptValuesBecomeIntegersSafely) {
    // Fractions are cut toward zero, so 11.9 gives 11 and -3.5 gives -3. 2147483520 is the largest
    // float below 2^31 and is kept, while 3e9 does not fit in 32 bits and gives 0.
    const std::pair<float, std::int32_t> cases[] = {{11.0f, 11},
                                                    {11.9f, 11},
                                                    {-3.5f, -3},
                                                    {std::nanf(""), 0},
                                                    {std::numeric_limits<float>::infinity(), 0},
                                                    {3e9f, 0},
                                                    {-3e9f, 0},
                                                    {2147483520.0f, 2147483520}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(HostValueToInt(value), expected) << value;
}

TEST(HostValues, KeyCodesThatAreNoNumberAreNoKey) {
    // A key code of 0 is an ordinary value. Only values that are not numbers, or that cannot fit,
    // become kNoKey.
    const std::pair<float, std::int32_t> cases[] = {
        {0.0f, 0},
        {11.0f, 11},
        {std::nanf(""), kNoKey},
        {-std::numeric_limits<float>::infinity(), kNoKey},
        {3e9f, kNoKey},
        {-3e9f, kNoKey}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(HostKeyCode(value), expected) << value;
}
