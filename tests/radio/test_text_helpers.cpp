#include <gtest/gtest.h>

#include <set>

#include "radio/TextHelpers.h"

TEST(TextHelpers, AccentsBecomePlainLetters) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"\u0141\u00F3d\u017A", L"Lodz"},  // Łódź
        {L"\u00C9T\u00C9", L"ETE"},         // ÉTÉ
        {L"\u00CCsola", L"Isola"},          // Ìsola
        {L"\u00FC\u00DF\u0416",
         L"\u00FC\u00DF\u0416"},  // ü has no entry; ß and Cyrillic have no plain letter
        {L"", L""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Generic::FilterDiac(in), out);
}

TEST(TextHelpers, TrimRemovesOnlyAsciiSpace) {
    std::string blanks = " \t\r\n\v\f ";
    EXPECT_EQ(trim(blanks), "");
    std::string nbsp = "  title\xA0";
    EXPECT_EQ(trim(nbsp), "title\xA0");
    std::string left = "\t x ";
    EXPECT_EQ(ltrim(left), "x ");
    EXPECT_FALSE(myisspace(0xA0));
    EXPECT_FALSE(myisspace(-1));
    EXPECT_FALSE(myisspace(256 + ' '));
}

TEST(TextHelpers, Utf8ConversionsCarryEveryCodePointAndNeverThrow) {
    EXPECT_EQ(utf8_to_wstring("\xD0\x9C\xD0\xB8\xD1\x80"), L"\u041C\u0438\u0440");
    EXPECT_EQ(wstring_to_utf8(L"\u041C\u0438\u0440"), "\xD0\x9C\xD0\xB8\xD1\x80");
    EXPECT_EQ(utf8_to_wstring("\xF0\x9F\x8E\xB5"), std::wstring(1, wchar_t(0x1F3B5)));
    EXPECT_EQ(wstring_to_utf8(std::wstring(1, wchar_t(0x1F3B5))), "\xF0\x9F\x8E\xB5");
    // Bytes that are not UTF-8 come back as they were: they may be a file's name.
    for (const char* bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "caf\xE9.flac"})
        EXPECT_EQ(wstring_to_utf8(utf8_to_wstring(bad)), bad) << bad;
}

TEST(TextHelpers, CodePageConversionStopsAtZero) {
    EXPECT_EQ(towstring(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(tostring(L"\u00E9\u0416"), "\xE9?");
}

TEST(TextHelpers, RandomHelpers) {
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Generic::random(1, 2), 1);
    std::string text = Generic::GenerateText(10);
    ASSERT_EQ(text.size(), 10u);
    for (char c : text) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    EXPECT_EQ(Generic::GenerateText(0), "");
    EXPECT_EQ(Generic::GenerateText(-3), "");
}

// Every number of the range is as likely as any other, however large the range: a remainder
// of the C generator's numbers favours the low ones (and never reaches past RAND_MAX).
TEST(TextHelpers, RandomIsUniformOverTheWholeRange) {
    Generic::SeedRandom(5);
    struct Case {
        std::int32_t maximum;
        std::int32_t below;  // the share of draws under this is below / maximum
    } cases[] = {{3 << 29, 1 << 29}, {100000, 32768}, {10000, 5000}};
    constexpr int kDraws = 20000;
    for (const Case& c : cases) {
        int under = 0;
        for (int i = 0; i < kDraws; ++i) {
            const std::int32_t value = Generic::random(0, c.maximum);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, c.maximum);
            if (value < c.below) ++under;
        }
        const double expected = static_cast<double>(c.below) / c.maximum;
        EXPECT_NEAR(static_cast<double>(under) / kDraws, expected, 0.02) << c.maximum;
    }
    EXPECT_EQ(Generic::random(7, 7), 7);
    EXPECT_EQ(Generic::random(-5, -4), -5);
}
