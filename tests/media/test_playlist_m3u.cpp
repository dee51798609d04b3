/*
 * Tests Playlist's M3U reading and writing and the encoding detection beneath them. The fixture's
 * Load writes bytes to list.m3u and reads them with LoadM3U, and Entries reduces a list to (title,
 * uri) pairs for comparison. The cases cover how headers, #EXTINF titles, odd lines, trimming,
 * line ends and byte-order marks are read, and how a rejected entry is retried. They also check
 * when isUTF8 rises, the exact bytes SaveM3U writes, round trips through UTF-8, a signature and
 * the code page, and GuessEncoding's verdicts.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "media/Playlist.h"
#include "playlist_files.h"

namespace {

struct Entry {
    std::wstring title;
    std::wstring uri;
    // The defaulted equality lets whole vectors of entries be compared with EXPECT_EQ.
    bool operator==(const Entry&) const = default;
};

// googletest calls this to print an Entry in a failure message; lenient encoding keeps unpaired or
// odd wide characters printable.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{" << EncodeUtf8Lenient(e.title) << " | " << EncodeUtf8Lenient(e.uri) << "}";
}

std::vector<Entry> Entries(const Playlist& list) {
    std::vector<Entry> entries;
    for (const auto& item : list.items) entries.push_back({item.title, item.uri});
    return entries;
}

class RejectUri : public PlaylistPredicate {
public:
    explicit RejectUri(std::wstring uri) : uri_(std::move(uri)) {}
    // Rejects only an exact, case-sensitive match of the URI.
    bool operator()(const PlaylistItem& item) override { return item.uri != uri_; }

private:
    std::wstring uri_;
};

const std::string kBom = "\xEF\xBB\xBF";
const std::string kCyrillic = "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0";  // Музыка
const std::string kCjk = "\xE9\x9F\xB3\xE6\xA5\xBD";                               // 音楽
const std::string kNote = "\xF0\x9F\x8E\xB5";                                      // U+1F3B5

class M3U : public PlaylistFiles {
protected:
    // Every call overwrites the same list.m3u, so cases do not see each other's files.
    Playlist Load(const std::string& bytes, PlaylistPredicate* filter = nullptr) {
        Playlist list;
        list.LoadM3U(Write("list.m3u", bytes), filter);
        return list;
    }
};

TEST_F(M3U, ReadingRules) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Entry> expected;
    };
    const std::string lf = "\n";
    // Any line that is neither a header nor a well-formed #EXTINF is taken as a location, even a
    // blank line or another # line. A title line without a comma is kept whole as the title. A
    // pending title with no location becomes its own location when the next title arrives, but is
    // dropped at the end of the file. Spaces, tabs, vertical tabs and form feeds are trimmed
    // around lines. In UTF-16, a lone surrogate and an odd final byte each become U+FFFD.
    const Case cases[] = {
        // The header is optional: a list without it (or with a header a hand or an editor
        // bent) is read as a plain list of locations.
        {"header with a blank", "#EXTM3U \na.mp3\n", {{L"", L"a.mp3"}}},
        {"lower-case header", "#extm3u\na.mp3\n", {{L"", L"a.mp3"}}},
        {"plain M3U", "a.mp3\nb.mp3\n", {{L"", L"a.mp3"}, {L"", L"b.mp3"}}},
        {"plain M3U starting with a title", "#EXTINF:-1,T\na.mp3\n", {{L"T", L"a.mp3"}}},
        {"empty file", "", {}},
        {"title after the first comma",
         "#EXTM3U\n#EXTINF:-1,A, the band\nx.mp3\n",
         {{L"A, the band", L"x.mp3"}}},
        {"comma inside quoted attributes",
         "#EXTM3U\n#EXTINF:-1 tvg-name=\"a,b\",Radio X, Main\nx.mp3\n",
         {{L"Radio X, Main", L"x.mp3"}}},
        {"title without a comma",
         "#EXTM3U\n#EXTINF:-1 Song\nx.mp3",
         {{L"#EXTINF:-1 Song", L"x.mp3"}}},
        {"title without a location",
         "#EXTM3U\n#EXTINF:-1,First\n#EXTINF:-1,Second\nb.mp3\n",
         {{L"First", L"First"}, {L"Second", L"b.mp3"}}},
        {"trailing title", "#EXTM3U\na.mp3\n#EXTINF:-1,Last\n", {{L"", L"a.mp3"}}},
        {"bare and odd lines",
         "#EXTM3U\na.mp3\n\n#EXTVLCOPT:network-caching=1000\n#extinf:1,x\n",
         {{L"", L"a.mp3"},
          {L"", L""},
          {L"", L"#EXTVLCOPT:network-caching=1000"},
          {L"", L"#extinf:1,x"}}},
        {"trimming", "#EXTM3U\n \t#EXTINF:-1,T \t\n\t a b.mp3 \x0B\x0C\n", {{L"T", L"a b.mp3"}}},
        {"CR LF", "#EXTM3U\r\n#EXTINF:-1,T\r\nx.mp3\r\n", {{L"T", L"x.mp3"}}},
        // A byte-order mark selects the encoding.
        {"UTF-16 LE", std::string("\xFF\xFE#\0E\0X\0T\0M\0\x33\0U\0\n\0x\0", 20), {{L"", L"x"}}},
        {"UTF-16 BE", std::string("\xFE\xFF\0#\0E\0X\0T\0M\0\x33\0U\0\n\0x", 20), {{L"", L"x"}}},
        {"UTF-16 LE from an editor, CR LF and a pair",
         std::string(
             "\xFF\xFE#\0E\0X\0T\0I\0N\0F\0:\0-\0\x31\0,\0\x1C\x04\x3C\xD8\xB5\xDF\r\0\n\0y\0", 36),
         {{L"\u041C\U0001F3B5", L"y"}}},
        {"UTF-16 lone surrogate and a cut unit",
         std::string("\xFF\xFE"
                     "a\0\x00\xD8"
                     "b\0c",
                     9),
         {{L"", L"a\uFFFDb\uFFFD"}}},
        {"UTF-32 BE",
         std::string("\0\0\xFE\xFF\0\0\0#\0\0\0\n\0\0\0x", 16),
         {{L"", L"#"}, {L"", L"x"}}},
    };
    // Each case is labelled in the failure output by its what text.
    for (const Case& c : cases) {
        Playlist list = Load(c.bytes);
        EXPECT_EQ(Entries(list), c.expected) << c.what;
    }
}

// A rejected location stays pending, and the next location line replaces it and takes its title.
// When a title line arrives instead, the pending entry is offered again with its title as its
// location. If that is rejected too, as with noT, it is dropped and the next entry goes on.
TEST_F(M3U, RejectedEntryStaysCurrent) {
    RejectUri noBad(L"bad");
    Playlist retried = Load("#EXTM3U\n#EXTINF:-1,T\nbad\ngood\nnext\n", &noBad);
    EXPECT_EQ(Entries(retried), (std::vector<Entry>{{L"T", L"good"}, {L"", L"next"}}));

    // The rejected entry meets a new title: its location becomes its title and it is offered
    // once more.
    RejectUri noX(L"x");
    Playlist retitled = Load("#EXTM3U\n#EXTINF:-1,T\nx\n#EXTINF:-1,U\ny\n", &noX);
    EXPECT_EQ(Entries(retitled), (std::vector<Entry>{{L"T", L"T"}, {L"U", L"y"}}));

    RejectUri noT(L"T");
    Playlist dropped = Load("#EXTM3U\n#EXTINF:-1,T\n#EXTINF:-1,U\ny\n", &noT);
    EXPECT_EQ(Entries(dropped), (std::vector<Entry>{{L"U", L"y"}}));
}

// LoadM3U appends to existing items. isUTF8 rises when a file reads as UTF-8, plain ASCII
// included. It is never lowered by a later code-page file, a missing file, a folder or Clear.
TEST_F(M3U, LoadingAppendsAndUtf8FlagOnlyRises) {
    Playlist list;
    list.Add(PlaylistItem{L"first", L"", ""});
    // The lone byte is not UTF-8, so the file is read in the code page, and here it becomes
    // U+00E9.
    list.LoadM3U(Write("ansi.m3u", "#EXTM3U\nCaf\xE9.mp3\n"));
    EXPECT_FALSE(list.isUTF8);
    EXPECT_EQ(Entries(list), (std::vector<Entry>{{L"", L"first"}, {L"", L"Caf\u00E9.mp3"}}));

    list.LoadM3U(Write("ascii.m3u", "#EXTM3U\na.mp3\n"));
    EXPECT_TRUE(list.isUTF8);
    list.Clear();
    list.LoadM3U(Write("ansi.m3u", "#EXTM3U\nCaf\xE9.mp3\n"));
    list.LoadM3U(Path("missing.m3u"));
    list.LoadM3U(Path(""));  // a folder
    EXPECT_TRUE(list.isUTF8);
    EXPECT_EQ(list.Count(), 1u);

    Playlist utf16;  // read through UTF-8, and so saved
    utf16.LoadM3U(Write("u16.m3u", std::string("\xFF\xFE#\0E\0", 6)));
    EXPECT_TRUE(utf16.isUTF8);
}

// LoadM3UInternal takes the encoding flags directly: with UTF8 alone, the signature survives as
// U+FEFF at the head of the first line. With both flags, the Cyrillic line is the only entry.
TEST_F(M3U, FlagsOfTheInternalReader) {
    std::wstring path = Write("bom.m3u", kBom + "#EXTM3U\n" + kCyrillic + "\n");
    // Without the skip the signature spoils the header, which then reads as a location.
    Playlist withoutSkip;
    withoutSkip.LoadM3UInternal(path, Playlist::UTF8, nullptr);
    ASSERT_EQ(withoutSkip.Count(), 2u);
    EXPECT_EQ(withoutSkip[0].uri, L"\uFEFF#EXTM3U");
    EXPECT_TRUE(withoutSkip.isUTF8);

    Playlist skipAlone;  // honoured only together with UTF8
    // Read in the code page, the signature bytes still spoil the header and isUTF8 stays down.
    skipAlone.LoadM3UInternal(path, Playlist::SkipSignature, nullptr);
    EXPECT_EQ(skipAlone.Count(), 2u);
    EXPECT_FALSE(skipAlone.isUTF8);

    Playlist both;
    both.LoadM3UInternal(path, Playlist::UTF8 | Playlist::SkipSignature, nullptr);
    EXPECT_EQ(Entries(both), (std::vector<Entry>{{L"", L"\u041C\u0443\u0437\u044B\u043A\u0430"}}));
}

TEST_F(M3U, InvalidUtf8BehindASignatureBecomesReplacementCharacters) {
    // After a signature, the two invalid bytes in the title each become one U+FFFD, while the
    // three-byte invalid sequence in the location becomes a single one. The valid four-byte note
    // in the next title decodes normally.
    Playlist list = Load(kBom + "#EXTM3U\n#EXTINF:-1,bad \xFF\xC3 end\nx\xED\xA0\x80.mp3\n" +
                         "#EXTINF:-1," + kNote + "\ny.mp3\n");
    EXPECT_TRUE(list.isUTF8);
    EXPECT_EQ(Entries(list), (std::vector<Entry>{{L"bad \uFFFD\uFFFD end", L"x\uFFFD.mp3"},
                                                 {L"\U0001F3B5", L"y.mp3"}}));
}

TEST_F(M3U, OverlongLinesArePassedOver) {
    // Lines longer than kMaxLineBytes are skipped whole, however long. A line of exactly
    // kMaxLineBytes, ended by CR LF, is kept at full length. The final overlong line has no
    // newline and is skipped as well.
    std::string atCap(Playlist::kMaxLineBytes, 'a');
    std::string beyondCap(Playlist::kMaxLineBytes * 3 + 7, 'b');
    Playlist list = Load("#EXTM3U\n" + beyondCap + "\n#EXTINF:-1,T\n" + atCap + "\r\n" + beyondCap);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0].title, L"T");
    EXPECT_EQ(list[0].uri.size(), Playlist::kMaxLineBytes);

    // An overlong first line is passed over like any other.
    EXPECT_EQ(Load(std::string(Playlist::kMaxLineBytes * 2, '#') + "\na.mp3\n").Count(), 1u);
}

// Saving writes #EXTM3U and then, for each item, an #EXTINF:-1 title line and a location line, all
// ended by LF. An item with neither field writes nothing. A title-only item writes an empty
// location line, and pathOpt is never written. An item whose URI holds a line break is left out
// entirely. Saving over a longer file truncates it, and a path in a folder that does not exist
// does not throw.
TEST_F(M3U, SavesExactBytes) {
    Playlist list;
    list.SaveM3U(Path("empty.m3u"));
    EXPECT_EQ(Read("empty.m3u"), "#EXTM3U\n");

    list.Add(PlaylistItem{L"D:\\Music\\one.mp3", L"Song One", ":cdda-track=1"});
    list.Add(PlaylistItem{});
    list.Add(PlaylistItem{L"", L"Only a title", ""});
    list.Add(PlaylistItem{L"http://127.0.0.1/a\r\nb", L"Two\nlines", ""});  // no line holds it
    list.SaveM3U(Path("list.m3u"));
    EXPECT_EQ(Read("list.m3u"),
              "#EXTM3U\n#EXTINF:-1,Song One\nD:\\Music\\one.mp3\n#EXTINF:-1,Only a title\n\n");

    Write("old.m3u", "previous content that is longer than the new one");
    Playlist().SaveM3U(Path("old.m3u"));
    EXPECT_EQ(Read("old.m3u"), "#EXTM3U\n");

    EXPECT_NO_THROW(list.SaveM3U(Path("no/such/folder/list.m3u")));
}

// A list is saved as UTF-8 when it was read so (a pure ASCII file counts), and also when it
// was read in the code page but has gained text the code page lacks (a downloaded name), so
// that nothing turns into "?".
TEST_F(M3U, SavedAsUtf8WhenReadSoOrWhenTheCodePageLacksText) {
    // The first case is pure ASCII, read as UTF-8. In the second, the title was read in the code
    // page, but once names outside it are added the whole list is written as UTF-8, and the old
    // title's single byte becomes a two-byte sequence. Reading the output back gives the same
    // entries.
    const std::pair<std::string, std::string> cases[] = {
        {"#EXTM3U\n#EXTINF:-1,Plain\na.mp3\n", "#EXTM3U\n#EXTINF:-1,Plain\na.mp3\n"},
        {"#EXTM3U\n#EXTINF:-1,Caf\xE9\na.mp3\n", "#EXTM3U\n#EXTINF:-1,Caf\xC3\xA9\na.mp3\n"},
    };
    for (const auto& [bytes, head] : cases) {
        Playlist list = Load(bytes);
        list.Add(PlaylistItem{L"\u97F3\u697D.mp3", L"\u041C\u0443\u0437\u044B\u043A\u0430", ""});
        list.SaveM3U(Path("out.m3u"));
        EXPECT_EQ(Read("out.m3u"), head + "#EXTINF:-1," + kCyrillic + "\n" + kCjk + ".mp3\n");
        Playlist again;
        again.LoadM3U(Path("out.m3u"));
        EXPECT_EQ(Entries(again), Entries(list));
    }
}

// A file read behind a UTF-8 signature is saved as UTF-8 without one, and its body bytes come back
// unchanged.
TEST_F(M3U, SignatureFileIsSavedBackWithoutIt) {
    std::string body = "#EXTM3U\n#EXTINF:-1," + kCyrillic + " " + kNote + "\n/music/" + kCjk +
                       ".mp3\n#EXTINF:-1,Caf\xC3\xA9\nhttp://127.0.0.1:8000/stream\n";
    Playlist list = Load(kBom + body);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[0].title, L"\u041C\u0443\u0437\u044B\u043A\u0430 \U0001F3B5");
    list.SaveM3U(Path("out.m3u"));
    EXPECT_EQ(Read("out.m3u"), body);

    Playlist again;
    again.LoadM3U(Path("out.m3u"));
    EXPECT_EQ(Entries(again), Entries(list));
}

TEST_F(M3U, CodePageRoundTrip) {
    // Windows-1252 bytes: e-acute, u-umlaut, en dash, curly quotes, euro sign.
    std::string body =
        "#EXTM3U\n#EXTINF:-1,Caf\xE9 M\xFCller \x96 \x93Z\xFCrich\x94 \x80\n"
        "C:\\M\xFCsik\\caf\xE9.mp3\n";
    // Read in the code page, the file keeps isUTF8 down. Every character of the title exists in
    // that code page, so saving writes back the identical bytes.
    Playlist list = Load(body);
    EXPECT_FALSE(list.isUTF8);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0].title, L"Caf\u00E9 M\u00FCller \u2013 \u201CZ\u00FCrich\u201D \u20AC");
    list.SaveM3U(Path("out.m3u"));
    EXPECT_EQ(Read("out.m3u"), body);
}

// Whatever the list holds, what is written reads back as the same entries, or (control
// characters, which no line can carry) as the cleaned entry or none.
TEST_F(M3U, WrittenListsReadBackTheSame) {
    struct Case {
        PlaylistItem item;
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        {{L"http://127.0.0.1/x", L"Radio X, Main Mix", ""},
         {{L"Radio X, Main Mix", L"http://127.0.0.1/x"}}},
        {{L"x.mp3", L",leading comma", ""}, {{L",leading comma", L"x.mp3"}}},
        {{L"x.mp3", L" blank first", ""}, {{L" blank first", L"x.mp3"}}},
        {{L"x.mp3", L"Two\nlines\t", ""}, {{L"Two lines", L"x.mp3"}}},
        {{L"x.mp3", L"", ""}, {{L"", L"x.mp3"}}},
        {{L"", L"Only a title", ""}, {{L"Only a title", L""}}},
        {{L" x.mp3 ", L"T", ""}, {{L"T", L"x.mp3"}}},
        {{L"http://a/\n#EXTINF:-1,Junk\nhttp://b/", L"T", ""}, {}},
        {{L"#EXTINF:-1,Junk", L"T", ""}, {}},
        {{L"http://a/\x7F", L"T", ""}, {}},
        {{L"http://a/\u0085b", L"T\u0085", ""}, {{L"T\u0085", L"http://a/\u0085b"}}},
    };
    for (const Case& c : cases) {
        Playlist list;
        list.isUTF8 = true;
        list.Add(c.item);
        list.Add(PlaylistItem{L"after.mp3", L"After", ""});
        list.SaveM3U(Path("out.m3u"));
        Playlist again;
        again.LoadM3U(Path("out.m3u"));
        std::vector<Entry> expected = c.expected;
        expected.push_back({L"After", L"after.mp3"});
        EXPECT_EQ(Entries(again), expected) << EncodeUtf8Lenient(c.item.uri);
    }
}

// LoadM3U returns false only for a path that exists but cannot be read as a file, here a folder. A
// missing file returns true and adds nothing.
TEST_F(M3U, OnlyAFileThatIsThereButCannotBeReadFailsToLoad) {
    Playlist list;
    EXPECT_TRUE(list.LoadM3U(Path("missing.m3u")));
    EXPECT_TRUE(list.LoadM3U(Write("list.m3u", "a.mp3\n")));
    std::filesystem::create_directories(dir_ / "folder.m3u");
    EXPECT_FALSE(list.LoadM3U(Path("folder.m3u")));
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(M3U, GuessEncoding) {
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding expected;
    };
    const std::string block(64 * 1024 - 1, 'a');
    // A signature decides first: UTF-8's gives UTF8BOM, and FF FE gives UTF-16 LE even when two
    // zero bytes follow. Without one, bytes that are entirely valid UTF-8, ASCII included, give
    // UTF8, while any invalid or cut-off sequence gives ANSI, as do inputs under four bytes. The
    // 64*1024-1 filler puts a multibyte sequence across the 64*1024 offset and an invalid byte
    // past it, so validity must carry across reads and cover the whole file.
    const Case cases[] = {
        {"too short", "#EX", TextEncoding::ANSI},
        {"ASCII", "#EXTM3U\n", TextEncoding::UTF8},
        {"UTF-8 without signature", "abc" + kCjk, TextEncoding::UTF8},
        {"signature", kBom + "abc", TextEncoding::UTF8BOM},
        {"UTF-16 LE",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         TextEncoding::UTF16LE},
        {"UTF-32 LE reads as UTF-16 LE", std::string("\xFF\xFE\0\0", 4), TextEncoding::UTF16LE},
        {"UTF-16 BE", std::string("\xFE\xFF\0a", 4), TextEncoding::UTF16BE},
        {"UTF-32 BE", std::string("\0\0\xFE\xFF", 4), TextEncoding::UTF32BE},
        {"EF without BB BF",
         "\xEF"
         "ABCD",
         TextEncoding::ANSI},
        {"code page bytes", "Caf\xE9 au lait", TextEncoding::ANSI},
        {"truncated sequence at the end", "abcd\xE9\x9F", TextEncoding::ANSI},
        {"sequence across the read chunk", block + kCjk + "z", TextEncoding::UTF8},
        {"invalid byte after the first chunk", block + "zz\xFF", TextEncoding::ANSI},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuessEncoding(Write("guess.txt", c.bytes)), c.expected) << c.what;
    // Unreadable inputs, a missing file or a folder, fall back to ANSI.
    EXPECT_EQ(GuessEncoding(Path("missing.txt")), TextEncoding::ANSI);
    EXPECT_EQ(GuessEncoding(Path("")), TextEncoding::ANSI);
}

TEST(Utf8Stream, ValidityFromTheStreamPosition) {
    // valid_utf8_file starts at the stream's current position, so skipping the bad first byte with
    // get() leaves valid text. Five bytes of the Cyrillic word end inside a character and are
    // invalid.
    std::istringstream in("\xFF" + kCyrillic);
    in.get();
    EXPECT_TRUE(valid_utf8_file(in));
    std::istringstream broken(kCyrillic.substr(0, 5));
    EXPECT_FALSE(valid_utf8_file(broken));
}

}  // namespace
