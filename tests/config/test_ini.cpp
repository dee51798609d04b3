/*
 * Tests the INI reader and writer, mostly on bytes in memory. Each test loads through
 * LoadFromBytes or Load, checks ReadError, and looks values up through two levels of operator[].
 * It then compares SaveToBytes with the canonical text: sections and keys sorted by character
 * code, "key = value" lines, and a blank line after each written section.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "TempDir.h"
#include "config/Ini.h"

namespace {

// The INI is returned even when reading failed, so callers check ReadError themselves.
INI Loaded(const std::string& bytes) {
    INI ini;
    ini.LoadFromBytes(bytes);
    return ini;
}

std::wstring Value(INI& ini, const std::wstring& section, const std::wstring& key) {
    return ini[section][key];
}

TEST(INI, LoadsAndSavesInCanonicalForm) {
    INI ini = Loaded("[Generic]\r\nIntroTime = 12\r\n");
    EXPECT_FALSE(ini.ReadError());
    EXPECT_EQ(ini[L"Generic"][L"IntroTime"].AsInt(0), 12);
    EXPECT_EQ(ini.SaveToBytes(), "[Generic]\nIntroTime = 12\n\n");

    // Keys before any header form the unnamed section, written as "[]". Lines starting with # or ;
    // are comments, and text after "]" is ignored. The later a=3 replaces "a : 2", and "[empty]"
    // has no values, so it is not written.
    INI messy = Loaded(
        "# comment\n\n  top=level\n[b]\n z=1\n a : 2\n; also a comment\n[B] trailing\n"
        "k=v\n[b]\na=3\n[empty]\n");
    EXPECT_FALSE(messy.ReadError());
    // "[B]" continues "[b]": section names ignore letter case.
    EXPECT_EQ(messy.SaveToBytes(), "[]\ntop = level\n\n[b]\na = 3\nk = v\nz = 1\n\n");
}

// The separator is whichever of '=' or ':' comes first. The line's ends are trimmed of spaces and
// tabs, but only spaces around the separator are dropped. A ';' or '#' inside a value is plain
// text.
TEST(INI, SplitsKeyLinesByTheirRules) {
    struct Case {
        std::string line;
        std::wstring key, value;
    };
    const std::vector<Case> cases = {
        {"Link = http://host/a?b=1&c=2", L"Link", L"http://host/a?b=1&c=2"},
        {"Drive: D", L"Drive", L"D"},
        {"Time=12:30", L"Time", L"12:30"},
        {"\t  Indented = yes  \t", L"Indented", L"yes"},
        {"Tab\t=\tinside\tvalue", L"Tab\t", L"\tinside\tvalue"},
        {"Semi = a;b # c", L"Semi", L"a;b # c"},
        {"Wide = Žluťoučký kůň", L"Wide", L"\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148"},
    };
    for (const Case& c : cases) {
        INI ini = Loaded("[s]\n" + c.line + "\n");
        EXPECT_FALSE(ini.ReadError()) << c.line;
        ASSERT_EQ(ini[L"s"].Values().size(), 1u) << c.line;
        EXPECT_EQ(ini[L"s"].Values().begin()->first, c.key) << c.line;
        EXPECT_EQ(Value(ini, L"s", c.key), c.value) << c.line;
    }
}

TEST(INI, MalformedLineStopsTheReading) {
    // No separator, an unclosed header, an empty value, an empty key, and a value of spaces only:
    // each keeps the value above it and loses everything after it.
    for (std::string bad : {"no separator", "[unclosed", "key =", " = value", "key=   "}) {
        INI ini = Loaded("[s]\nabove = 1\n" + bad + "\nbelow = 2\n[t]\nx = 3\n");
        EXPECT_TRUE(ini.ReadError()) << bad;
        EXPECT_EQ(Value(ini, L"s", L"above"), L"1") << bad;
        EXPECT_FALSE(ini[L"s"].ParamExists(L"below")) << bad;
        EXPECT_FALSE(ini.SectionExists(L"t")) << bad;
    }
}

TEST(INI, ByteOrderMarkMakesTheFirstLineMalformed) {
    INI ini = Loaded("\xEF\xBB\xBF[Generic]\nAUX = 1\n");
    EXPECT_TRUE(ini.ReadError());
    EXPECT_TRUE(ini.Sections().empty());
}

TEST(INI, BytesThatAreNotUtf8AreReadAndWrittenBackUnchanged) {
    // A folder named in Windows-1252, and a cut sequence: the lines after them are read too.
    const std::string file = "[s]\na = 1\nb = /m/caf\xE9\nc = \xC3\nd = 3\n\n";
    INI ini = Loaded(file);
    EXPECT_FALSE(ini.ReadError());
    EXPECT_EQ(Value(ini, L"s", L"a"), L"1");
    EXPECT_EQ(Value(ini, L"s", L"d"), L"3");
    EXPECT_EQ(ini.SaveToBytes(), file);
}

TEST(INI, OddBytesNeverBreakTheTree) {
    // The length 12 keeps the NUL and the bytes after it in the string.
    std::string withNul("[s]\nk = a\0b\n", 12);
    INI nul = Loaded(withNul);
    EXPECT_FALSE(nul.ReadError());
    EXPECT_EQ(Value(nul, L"s", L"k"), std::wstring(L"a\0b", 3));
    EXPECT_EQ(nul.SaveToBytes(), std::string("[s]\nk = a\0b\n\n", 13));

    // 1 << 20 = 1048576 characters: kept whole as a value, but still malformed when the line has
    // no separator.
    std::string huge(1 << 20, 'x');
    INI longLine = Loaded("[s]\nk = " + huge + "\n");
    EXPECT_EQ(Value(longLine, L"s", L"k").size(), huge.size());
    EXPECT_TRUE(Loaded("[s]\n" + huge + "\n").ReadError());

    INI emoji = Loaded("[s]\nk = \xF0\x9F\x8E\xB5\n");  // kept whole and written back whole
    EXPECT_EQ(emoji.SaveToBytes(), "[s]\nk = \xF0\x9F\x8E\xB5\n\n");
}

TEST(INI, SectionNamesMatchIgnoringCaseInEveryOperation) {
    INI ini = Loaded("[cd01]\nUseType = 1\n[CD01]\nDirectory = /m\n");  // one section
    ASSERT_EQ(ini.Sections().size(), 1u);
    EXPECT_TRUE(ini.SectionExists(L"CD01"));
    EXPECT_EQ(ini[L"CD01"][L"UseType"].AsInt(-1), 1);
    EXPECT_EQ(ini[L"Cd01"][L"Directory"].Text(), L"/m");
    EXPECT_EQ(ini.SaveToBytes(), "[cd01]\nDirectory = /m\nUseType = 1\n\n");  // its first spelling
    EXPECT_FALSE(ini[L"CD01"].ParamExists(L"usetype"));                       // keys match exactly
    ini.RemoveSection(L"CD01");
    EXPECT_FALSE(ini.SectionExists(L"cd01"));
    EXPECT_TRUE(ini.Sections().empty());
}

// Empty and all-space values are skipped, a line break is written as a space, and true is written
// as 1. 'B' (0x42) sorts before 'b' (0x62).
TEST(INI, WritesSortedByCharacterCodeAndSkipsEmptyValues) {
    INI ini;
    ini[L"InternetRadio"][L"P0URIHash"] = L"";
    ini[L"InternetRadio"][L"LatestStationNum"] = 3u;
    ini[L"Generic"][L"b"] = true;
    ini[L"Generic"][L"B"] = -4;
    ini[L"CD01"][L"Directory"] = L"/music";
    ini[L"CD01"][L"Blank"] = L"   ";
    ini[L"CD01"][L"Lines"] = L"a\nb";
    EXPECT_EQ(ini.SaveToBytes(),
              "[CD01]\nDirectory = /music\nLines = a b\n\n"
              "[Generic]\nB = -4\nb = 1\n\n"
              "[InternetRadio]\nLatestStationNum = 3\n\n");
    EXPECT_FALSE(Loaded(ini.SaveToBytes()).ReadError());
}

// AsInt reads spaces, a sign and leading digits, and gives the fallback 10 when there is no digit
// or the number is beyond int. The unsigned conversion wraps negatives, so "-7" gives 4294967296 -
// 7 = 4294967289. It gives 0 when there is no digit or the number is beyond 4294967295.
TEST(INIValue, ReadsNumbersLikeTheCLibrary) {
    struct Case {
        std::wstring text;
        int asInt10;
        unsigned asUnsigned;
    };
    const std::vector<Case> cases = {
        {L"12abc", 12, 12},
        {L"abc", 10, 0},
        {L"", 10, 0},
        {L"  -7", -7, 4294967289u},
        {L"+5", 5, 5},
        {L"-1", -1, 4294967295u},
        {L"2147483647", 2147483647, 2147483647u},
        {L"2147483648", 10, 2147483648u},
        {L"-2147483648", -2147483647 - 1, 2147483648u},
        {L"4294967296", 10, 0},
        {L"99999999999999999999999", 10, 0},
        {L"true", 10, 0},
    };
    for (const Case& c : cases) {
        INIValue value;
        value = c.text;
        EXPECT_EQ(value.AsInt(10), c.asInt10) << c.text;
        EXPECT_EQ(static_cast<unsigned>(value), c.asUnsigned) << c.text;
    }
    // "yes" is not a number, so AsBool returns its fallback while the bool conversion gives false.
    INIValue zero;
    zero = L"0";
    EXPECT_FALSE(zero.AsBool(true));
    INIValue word;
    word = L"yes";
    EXPECT_TRUE(word.AsBool(true));
    EXPECT_FALSE(static_cast<bool>(word));
}

TEST(INI, FilesOnDisk) {
    namespace fs = std::filesystem;
    TempDir temp;
    const fs::path& dir = temp.path();
    std::wstring path = (dir / "a.ini").wstring();

    // A file that doesn't exist sets ReadError but keeps the values already in the tree.
    INI missing;
    missing[L"kept"][L"k"] = L"v";
    missing.Load(path);
    EXPECT_TRUE(missing.ReadError());
    EXPECT_EQ(missing[L"kept"][L"k"].Text(), L"v");

    ASSERT_TRUE(missing.Save(path));
    INI again;
    again.Load(path);
    EXPECT_FALSE(again.ReadError());
    EXPECT_EQ(again[L"kept"][L"k"].Text(), L"v");

    // Saving into a folder that doesn't exist returns false.
    EXPECT_FALSE(again.Save((dir / "no" / "such" / "folder.ini").wstring()));
}

}  // namespace
