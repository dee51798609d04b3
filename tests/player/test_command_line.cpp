// The text rules of command lines, without a player process.
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "VlcArguments.h"

namespace player {
namespace {

// Split cuts only at the first blank and drops a CR at the end; everything after the blank,
// trailing blanks included, is the argument, and a single trailing blank still sets hasArgument.
TEST(CommandLine, SplitsAtTheFirstBlankAndKeepsTheRest) {
    struct Case {
        const char* line;
        const char* word;
        const char* argument;
        bool hasArgument;
    } cases[] = {
        {"play", "play", "", false},
        {"play ", "play", "", true},  // an argument, so "play" with it is ignored
        {"load_path file:///a b.wav ", "load_path", "file:///a b.wav ", true},
        {"help\r", "help", "", false},
        {"vol set 5\r", "vol", "set 5", true},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SplitLine split = Split(c.line);
        EXPECT_EQ(split.word, c.word) << c.line;
        EXPECT_EQ(split.argument, c.argument) << c.line;
        EXPECT_EQ(split.hasArgument, c.hasArgument) << c.line;
    }
    EXPECT_TRUE(EqualsNoCase("PLAY", "play"));
    EXPECT_FALSE(EqualsNoCase("plays", "play"));
}

// Empty text reads as 0. Blanks alone, a sign alone, hex, trailing characters and values outside
// the 32-bit range are refused, while leading blanks and a plus sign are allowed.
TEST(CommandLine, ReadsSigned32BitValuesStrictly) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"", 0},
        {"42", 42},
        {" \t-7", -7},
        {"+3", 3},
        {"5a", {}},
        {"5 ", {}},
        {" ", {}},
        {"-", {}},
        {"0x10", {}},
        {"2147483647", 2147483647},
        {"2147483648", {}},
        {"-2147483648", -2147483647 - 1},
        {"99999999999999999999", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseValue(c.text), c.value) << '"' << c.text << '"';
}

// Text before the first colon is dropped. Each option ends just before the character in front of
// the next colon, and trailing blanks are trimmed, so blanks inside a value, as in the dshow case,
// are kept.
TEST(CommandLine, CutsOptionTextAtColons) {
    using List = std::vector<std::string>;
    struct Case {
        const char* text;
        List options;
    } cases[] = {
        {":a=1 :b=2", {":a=1", ":b=2"}},
        {":a=1:b=2", {":a=", ":b=2"}},  // no blank: the character before ':' is lost
        {"junk :a=1", {":a=1"}},
        {":a=1   :b", {":a=1", ":b"}},
        {":dshow-vdev=none :dshow-adev=Line In (USB) :live-caching=50",
         {":dshow-vdev=none", ":dshow-adev=Line In (USB)", ":live-caching=50"}},
        {":cdda-track=3", {":cdda-track=3"}},
        {"no options", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CutOptions(c.text), c.options) << c.text;
}

// LF and CR each become a blank, so "a\nb\r\nc" gives "a b  c" with two blanks.
TEST(CommandLine, MetadataStaysOnOneLine) { EXPECT_EQ(OneLine("a\nb\r\nc"), "a b  c"); }

TEST(CommandLine, LibVlcArgumentsAreFixedPlusEnvironmentWords) {
    using List = std::vector<std::string>;
    List fixed = {"-I", "dumy", "--ignore-config", "--novideo"};
    // Without an environment value, only the fixed words are passed.
    EXPECT_EQ(VlcArguments(nullptr), fixed);
    List extended = fixed;
    extended.insert(extended.end(), {"--aout=pulse", "-v"});
    // Words are split at blanks, tabs and newlines and added after the fixed words.
    EXPECT_EQ(VlcArguments(" --aout=pulse \t -v\n"), extended);
}

}  // namespace
}  // namespace player
