/*
 * Unit tests for Playlist: editing and bounds checks, copying one list into another,
 * case-insensitive duplicate handling, and the LoadDir directory walk. Small helpers build lists
 * from URIs and read the URIs back for comparison. PlaylistPredicate subclasses act as filters
 * that accept an item by returning true, and one of them sets the stop flag LoadDir watches.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "media/Playlist.h"
#include "playlist_files.h"

namespace {

PlaylistItem Item(std::wstring uri, std::wstring title = L"") {
    return PlaylistItem{std::move(uri), std::move(title), ""};
}

// Items are built with empty titles, so tests that check titles add their own.
Playlist ListOf(std::initializer_list<std::wstring> uris) {
    Playlist list;
    for (const auto& uri : uris) list.Add(Item(uri));
    return list;
}

std::vector<std::wstring> Uris(const Playlist& list) {
    std::vector<std::wstring> uris;
    for (const auto& item : list.items) uris.push_back(item.uri);
    return uris;
}

class RejectSuffix : public PlaylistPredicate {
public:
    explicit RejectSuffix(std::wstring suffix) : suffix_(std::move(suffix)) {}
    // Returns false, which rejects the item, for a URI ending in the suffix; ends_with compares
    // case-sensitively.
    bool operator()(const PlaylistItem& item) override { return !item.uri.ends_with(suffix_); }

private:
    std::wstring suffix_;
};

// Remove shifts later entries down. An index equal to Count() throws std::out_of_range for both
// Remove and operator[].
TEST(Playlist, AddRemoveClearAndBounds) {
    Playlist list = ListOf({L"a", L"b", L"c"});
    list.isUTF8 = true;
    list.Remove(1);
    EXPECT_EQ(Uris(list), (std::vector<std::wstring>{L"a", L"c"}));
    EXPECT_THROW(list.Remove(2), std::out_of_range);
    EXPECT_THROW(list[2], std::out_of_range);

    // Adding a list to itself appends one copy of its entries, doubling it rather than looping.
    list.Add(list);
    EXPECT_EQ(Uris(list), (std::vector<std::wstring>{L"a", L"c", L"a", L"c"}));

    list.Clear();
    EXPECT_TRUE(list.Empty());
    // Clear empties the items but leaves isUTF8 as it was.
    EXPECT_TRUE(list.isUTF8);
}

// Each item is copied, pathOpt included, so later edits to the source do not reach the target. The
// target keeps its own isUTF8.
TEST(Playlist, AddingAListCopiesEntriesButNotTheEncoding) {
    Playlist source = ListOf({L"x"});
    source.isUTF8 = true;
    source[0].pathOpt = ":cdda-track=3";
    Playlist target;
    target.Add(source);
    source[0].uri = L"changed";
    EXPECT_EQ(target[0].uri, L"x");
    EXPECT_EQ(target[0].pathOpt, ":cdda-track=3");
    EXPECT_FALSE(target.isUTF8);
}

// The predicate matches another item whose URI equals the reference's ignoring case. It never
// matches the reference object itself, yet a separate object with the same URI does match.
TEST(Playlist, DuplicatePredicateIgnoresCaseButNotItself) {
    Playlist list = ListOf({L"C:\\A.mp3", L"c:\\a.MP3", L"C:\\B.mp3"});
    PlaylistPredicateDuplicateURI duplicate(list[0]);
    EXPECT_FALSE(duplicate(list[0]));
    EXPECT_TRUE(duplicate(list[1]));
    EXPECT_FALSE(duplicate(list[2]));
    EXPECT_TRUE(duplicate(Item(L"C:\\A.mp3")));
}

// MakeDistinct keeps the first item of each case-insensitive group in place and drops later ones,
// so b,a,B,A,b,c becomes b,a,c. Empty URIs form a group too. Titles prove that the survivor is the
// first item itself.
TEST(Playlist, MakeDistinctKeepsTheFirstOfEachGroupInOrder) {
    struct Case {
        std::vector<std::wstring> uris;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {{L"C:\\A.mp3", L"c:\\a.MP3", L"b"}, {L"C:\\A.mp3", L"b"}},
        {{L"b", L"a", L"B", L"A", L"b", L"c"}, {L"b", L"a", L"c"}},
        {{L"", L"x", L""}, {L"", L"x"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        Playlist list;
        for (const auto& uri : c.uris) list.Add(Item(uri, L"t:" + uri));
        list.MakeDistinct();
        EXPECT_EQ(Uris(list), c.expected);
        for (const auto& item : list.items) EXPECT_EQ(item.title, L"t:" + item.uri);
    }
}

using PlaylistDir = PlaylistFiles;

// Files sort by name ignoring case: a1, B2, c3, d4. A subfolder's files go where the folder sorts,
// so c3/Y and c3/z fall between B2 and d4. Without subfolders c3 is skipped, and entries carry no
// title. A trailing slash on the folder does not double the separator in the URIs, and the filter
// removes c3/deep/n.txt.
TEST_F(PlaylistDir, ScansInNameOrderWithSubfoldersInPlace) {
    for (const char* name : {"d4.mp3", "B2.mp3", "c3/z.mp3", "c3/Y.mp3", "a1.mp3", "c3/deep/n.txt"})
        Write(std::string("disc/") + name, "x");
    std::wstring disc = Path("disc");

    Playlist top;
    top.LoadDir(disc, false, nullptr);
    EXPECT_EQ(Uris(top),
              (std::vector<std::wstring>{disc + L"/a1.mp3", disc + L"/B2.mp3", disc + L"/d4.mp3"}));
    for (const auto& item : top.items) EXPECT_TRUE(item.title.empty());

    Playlist all;
    RejectSuffix noText(L".txt");
    all.LoadDir(disc + L"/", true, &noText);
    EXPECT_EQ(Uris(all),
              (std::vector<std::wstring>{disc + L"/a1.mp3", disc + L"/B2.mp3", disc + L"/c3/Y.mp3",
                                         disc + L"/c3/z.mp3", disc + L"/d4.mp3"}));
}

// A missing folder leaves existing entries untouched. Two links from loop back to loop itself must
// neither hang the walk nor add f.mp3 twice.
TEST_F(PlaylistDir, MissingFolderAddsNothingAndLinkCyclesEnd) {
    Playlist list = ListOf({L"kept"});
    list.LoadDir(Path("missing"), true, nullptr);
    EXPECT_EQ(list.Count(), 1u);

    Write("loop/f.mp3", "x");
    std::filesystem::create_directory_symlink(dir_ / "loop", dir_ / "loop" / "back");
    std::filesystem::create_directory_symlink(dir_ / "loop", dir_ / "loop" / "again");
    Playlist looped;
    looped.LoadDir(Path("loop"), true, nullptr);
    EXPECT_EQ(Uris(looped), (std::vector<std::wstring>{Path("loop") + L"/f.mp3"}));
}

TEST_F(PlaylistDir, FoldersReachedByManyLinksAreScannedOnce) {
    // Each level holds two links to the next: 2^16 routes lead to the one file at the bottom.
    const int levels = 16;
    // Each levelN holds links left and right to levelN+1, and only the last level holds a file.
    // Scanning each real folder once keeps the walk to one entry instead of one per route.
    for (int level = 0; level < levels; ++level) {
        auto here = dir_ / ("level" + std::to_string(level));
        auto next = dir_ / ("level" + std::to_string(level + 1));
        std::filesystem::create_directories(here);
        std::filesystem::create_directory_symlink(next, here / "left");
        std::filesystem::create_directory_symlink(next, here / "right");
    }
    Write("level" + std::to_string(levels) + "/track.mp3", "x");
    Playlist list;
    list.LoadDir(Path("level0"), true, nullptr);
    EXPECT_EQ(list.Count(), 1u);
}

// The filter raises stop on the third file yet still accepts it, so the walk ends with three
// entries. A second walk that starts with the flag already set adds nothing.
TEST_F(PlaylistDir, WalkEndsWhenStopIsSet) {
    for (int i = 0; i < 10; ++i) Write("disc/sub" + std::to_string(i) + "/t.mp3", "x");
    std::atomic<bool> stop{false};
    class StopAfterThree : public PlaylistPredicate {
    public:
        explicit StopAfterThree(std::atomic<bool>& stop) : stop_(stop) {}
        bool operator()(const PlaylistItem&) override {
            if (++seen_ == 3) stop_ = true;
            return true;
        }

    private:
        std::atomic<bool>& stop_;
        int seen_ = 0;
    } filter(stop);
    Playlist list;
    list.LoadDir(Path("disc"), true, &filter, &stop);
    EXPECT_EQ(list.Count(), 3u);
    Playlist none;
    none.LoadDir(Path("disc"), true, nullptr, &stop);
    EXPECT_TRUE(none.Empty());
}

// A name of multibyte UTF-8 characters must come back, through EncodeUtf8Lenient, as the same
// native path bytes.
TEST_F(PlaylistDir, NonAsciiNamesSurviveAsPaths) {
    std::string name = "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0 \xF0\x9F\x8E\xB5.mp3";
    Write("disc/" + name, "x");
    Playlist list;
    list.LoadDir(Path("disc"), false, nullptr);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(EncodeUtf8Lenient(list[0].uri), NativePath("disc/" + name));
}

}  // namespace
