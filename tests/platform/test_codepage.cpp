#include <gtest/gtest.h>

#include "platform/codepage.h"

TEST(CodePage, ConvertsBothWaysAndMarksWhatItLacks) {
    EXPECT_EQ(platform::CodePageToWide("caf\xE9 \x80"), L"caf\u00E9 \u20AC");
    EXPECT_EQ(platform::WideToCodePage(L"caf\u00E9 \u20AC"), "caf\xE9 \x80");
    EXPECT_EQ(platform::WideToCodePage(L"\u0416\u00E9"),
              "?\xE9");  // Cyrillic is not in the code page
}

TEST(CodePage, EveryDefinedByteSurvivesTheRoundTrip) {
    ASSERT_EQ(platform::CodePageName(), "WINDOWS-1252");
    std::string all;
    for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    std::wstring wide = platform::CodePageToWide(all);
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(wide[0x80 - 1], L'\u20AC');  // the euro sign
    EXPECT_EQ(wide[0xC4 - 1], L'\u00C4');
    std::string back = platform::WideToCodePage(wide);
    for (int byte = 1; byte < 256; ++byte) {
        if (wide[byte - 1] == L'\uFFFD') continue;
        EXPECT_EQ(static_cast<unsigned char>(back[byte - 1]), byte);
    }
    // Characters the code page lacks, one outside the basic plane included, become one "?" each.
    EXPECT_EQ(platform::WideToCodePage(L"a\u0416\U0001F600b"), "a??b");
}
