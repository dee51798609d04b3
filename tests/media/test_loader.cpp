/*
 * Runs CDCPlaylistLoaderThread end to end against files written under the SimDirTest root. Each
 * test builds a CD description and passes it to Load, which starts the thread, waits for it to
 * stop and expects exactly the finish event on the sink. The test then inspects the playlist, the
 * loader's load count and the log text. Settings::fastLoadCD switches between checked loading,
 * which needs the wavoryplayer program, and fast loading, which examines no entry. The audio CD
 * test installs a scripted table-of-contents reader, and TearDown clears it once the loader is
 * gone.
 */
#include <atomic>
#include <chrono>
#include <memory>

#include "media/CDCPlaylistLoaderThread.h"
#include "platform/cdrom.h"
#include "radio/TextHelpers.h"
#include "test_cdc_fixture.h"

namespace {

using namespace cdctest;

class Sink : public CDCEventSink {
public:
    // fetch_or keeps the bits of every call, so an event of a kind other than kLoadFinished shows
    // up as an extra bit in the equality check of Load.
    void RaiseEvents(std::uint32_t bits) override { events.fetch_or(bits); }
    // Atomic because the loader thread raises events while the test thread reads them; tests set
    // it back to 0 before running the same loader again.
    std::atomic<std::uint32_t> events{0};
};

class LoaderTest : public SimDirTest {
protected:
    // The loader goes first so that its thread is joined before the reader hook is cleared and the
    // base fixture tears down the directory the thread may still be reading.
    void TearDown() override {
        loader.reset();
        platform::SetCdTocReader(nullptr);
        SimDirTest::TearDown();
    }
    const Playlist& Load(CD& cd) {
        loader->SetCD(&cd);
        loader->Launch();
        // The bound is handed to Until. On a timeout the checks below still run and report what
        // the loader produced.
        EXPECT_TRUE(Until([&] { return !loader->IsAlive(); }, 60));
        EXPECT_EQ(sink.events.load(), CDCEventSink::kLoadFinished);
        return loader->GetResult();
    }
    // Builds a directory-type disc; the path is converted with Wide because CD keeps its directory
    // as a wide string.
    CD DirectoryDisc(const fs::path& dir, bool subfolders) {
        CD cd;
        cd.useType = CD::kDirectory;
        cd.directory = Wide(dir);
        cd.includeSubDirectories = subfolders;
        return cd;
    }

    Sink sink;
    // A fresh loader per test, reporting to sink; within a test the same loader serves several
    // loads.
    std::unique_ptr<CDCPlaylistLoaderThread> loader =
        std::make_unique<CDCPlaylistLoaderThread>(&sink);
};

// notes.wav carries a .wav name over text content, so only the checked load rejects it. The count
// of 2 covers a.wav and notes.wav, since sub/b.wav is not reached while subfolders are off.
TEST_F(LoaderTest, CheckedDirectoryKeepsAudioOnlyAndSubfoldersOnlyWhenAsked) {
    WriteTone(root / "disc/a.wav", 1, 440);
    std::ofstream(root / "disc/notes.wav") << "not audio at all, whatever the name says\n";
    WriteTone(root / "disc/sub/b.wav", 1, 660);

    CD flat = DirectoryDisc(root / "disc", false);
    const Playlist& result = Load(flat);
    ASSERT_EQ(result.Count(), 1u);
    EXPECT_EQ(result[0].uri, Wide(root / "disc/a.wav"));
    EXPECT_EQ(loader->GetLoadCount(), 2);
    std::string log = LogText();
    EXPECT_NE(log.find("Loading directory..."), std::string::npos);
    EXPECT_NE(log.find("/disc/a.wav : OK"), std::string::npos);
    EXPECT_NE(log.find("/disc/notes.wav : NOT OK"), std::string::npos);

    // Without this reset the first load's bit would satisfy the check in Load even if the second
    // load raised nothing.
    sink.events = 0;
    CD deep = DirectoryDisc(root / "disc", true);
    const Playlist& all = Load(deep);
    ASSERT_EQ(all.Count(), 2u);
    // The subfolder's file is placed after the top-level a.wav.
    EXPECT_EQ(all[1].uri, Wide(root / "disc/sub/b.wav"));
}

// Checked loading logs relative.wav as failed without examining it, examines missing.wav and
// good.wav (load count 2) and keeps only good.wav. Fast loading keeps all three entries and
// examines none.
TEST_F(LoaderTest, PlaylistDropsRelativeAndMissingEntriesUnlessLoadingFast) {
    WriteTone(root / "good.wav", 1, 440);
    std::ofstream(root / "list.m3u") << "#EXTM3U\nrelative.wav\n"
                                     << (root / "missing.wav").string() << "\n"
                                     << (root / "good.wav").string() << "\n";
    CD cd;
    cd.playlistFile = Wide(root / "list.m3u");
    const Playlist& checked = Load(cd);
    ASSERT_EQ(checked.Count(), 1u);
    EXPECT_EQ(checked[0].uri, Wide(root / "good.wav"));
    EXPECT_NE(LogText().find("Failed to process relative.wav"), std::string::npos);
    EXPECT_EQ(loader->GetLoadCount(), 2);  // the relative entry was never examined

    Settings::fastLoadCD = true;
    sink.events = 0;
    const Playlist& fast = Load(cd);
    EXPECT_EQ(fast.Count(), 3u);
    EXPECT_EQ(loader->GetLoadCount(), 0);
}

// One file name holds a byte that is not valid UTF-8 and another a four-byte sequence, and the
// folder is read through Settings::LoadINI. Both load modes must return the exact original paths.
// The log shows such bytes percent-escaped.
TEST_F(LoaderTest, NamesOutsideTheBmpOrNotUtf8AreCheckedAndKept) {
    // The disc's folder comes from the settings file, as a user would give it.
    const std::string folder = "disc \xF0\x9F\x8E\xB6";
    const std::string names[] = {"04 caf\xE9.wav", "05 \xF0\x9F\x8E\xB5.wav"};
    for (const std::string& name : names) WriteTone(root / folder / name, 1, 440);
    std::ofstream(root / "plugins/wavory_files/wavory.ini")
        << "[CD01]\nUseType = 1\nDirectory = " << (root / folder).string() << "\n";
    Settings::LoadINI();
    ASSERT_EQ(Settings::CDs.size(), 1u);

    for (bool fast : {false, true}) {
        Settings::fastLoadCD = fast;
        sink.events = 0;
        const Playlist& result = Load(*Settings::CDs[0]);
        ASSERT_EQ(result.Count(), 2u) << LogText();
        for (std::size_t i = 0; i < 2; ++i) {
            // wstring_to_utf8 must rebuild the original bytes, the invalid one included, or the
            // path would not match and fs::exists would fail.
            EXPECT_EQ(wstring_to_utf8(result[i].uri), (root / folder / names[i]).string());
            EXPECT_TRUE(fs::exists(wstring_to_utf8(result[i].uri)));
        }
    }
    EXPECT_NE(LogText().find("caf%E9.wav : OK"), std::string::npos);
    EXPECT_NE(LogText().find("%F0%9F%8E%B5.wav : OK"), std::string::npos);
}

// Three absolute paths to absent files are each examined, so the load count is 3. The whole load
// must still take less than one kParseTimeoutSeconds, and rejected entries do not count as a
// failed load.
TEST_F(LoaderTest, UnparsableEntriesAreRejectedWithoutWaitingForTheTimeOut) {
    std::ofstream list(root / "list.m3u");
    list << "#EXTM3U\n";
    for (int i = 0; i < 3; ++i)
        list << (root / ("missing" + std::to_string(i) + ".wav")).string() << "\n";
    list.close();
    CD cd;
    cd.playlistFile = Wide(root / "list.m3u");
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Load(cd).Empty());
    // Each entry would take the whole 7-second wait if the failed parse were not noticed.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::duration<double>(CDCPlaylistLoaderThread::kParseTimeoutSeconds));
    EXPECT_EQ(loader->GetLoadCount(), 3);
    EXPECT_FALSE(loader->Failed());
}

// With the player program removed, a checked load fails as a whole. The log names the missing
// executable, and no track is logged as NOT OK.
TEST_F(LoaderTest, WithoutItsCheckingPlayerALoadFailsInsteadOfRejectingEveryTrack) {
    WriteTone(root / "disc/a.wav", 1, 440);
    fs::remove(root / "plugins/wavory_files/player/wavoryplayer");
    CD cd = DirectoryDisc(root / "disc", false);
    EXPECT_TRUE(Load(cd).Empty());
    EXPECT_TRUE(loader->Failed());
    std::string log = LogText();
    EXPECT_NE(log.find("wavoryplayer: No such file or directory"), std::string::npos) << log;
    EXPECT_EQ(log.find("NOT OK"), std::string::npos);

    // The same disc then loads its one track.
    Settings::fastLoadCD = true;  // fast loading needs no player
    sink.events = 0;
    EXPECT_EQ(Load(cd).Count(), 1u);
    EXPECT_FALSE(loader->Failed());
}

// A directory that does not exist gives an empty list, and Load still sees the finish event.
TEST_F(LoaderTest, MissingDirectoryLoadsEmptyAndStillFinishes) {
    CD cd = DirectoryDisc(root / "nowhere", false);
    EXPECT_TRUE(Load(cd).Empty());
}

TEST_F(LoaderTest, AudioCDSkipsDataTracksWhateverTheFastLoadSetting) {
    // Only drive D answers, with 12 tracks of which track 12 is flagged as data; any other letter
    // yields no table of contents.
    platform::SetCdTocReader([](wchar_t letter) -> std::optional<platform::CdToc> {
        if (letter != L'D') return std::nullopt;  // an empty drive
        platform::CdToc toc{1, 12, {}};
        for (int n = 1; n <= 12; ++n) toc.tracks.push_back({n, n == 12});
        return toc;
    });
    for (bool fast : {false, true}) {
        Settings::fastLoadCD = fast;
        sink.events = 0;
        CD cd;
        cd.useType = CD::kAudioCD;
        cd.cddaDriveLetter = L'D';
        const Playlist& result = Load(cd);
        ASSERT_EQ(result.Count(), 11u);
        for (std::size_t i = 0; i < result.Count(); ++i) {
            // Every track shares the same device URI, and the track number, counting from 1,
            // travels in pathOpt.
            EXPECT_EQ(result[i].uri, L"cdda:///dev/sr0");
            EXPECT_EQ(result[i].pathOpt, ":cdda-track=" + std::to_string(i + 1));
        }
        EXPECT_EQ(loader->GetLoadCount(), 10);  // tracks added before the last one
    }
    std::string log = LogText();
    EXPECT_NE(log.find("Skipped track 12 because contains data"), std::string::npos);
    EXPECT_NE(log.find("Added track 11 to playlist"), std::string::npos);

    for (wchar_t letter : {L'E', L'B'}) {  // an empty drive, a letter naming no drive
        CD cd;
        cd.useType = CD::kAudioCD;
        cd.cddaDriveLetter = letter;
        EXPECT_TRUE(Load(cd).Empty());
    }
}

// Forty files give the thread work to be cut short. Resetting the loader mid-load must still let
// the finish event reach the sink before the destructor returns.
TEST_F(LoaderTest, DestroyingTheLoaderDuringALoadWaitsForIt) {
    for (int i = 0; i < 40; ++i)
        WriteTone(root / "big" / ("t" + std::to_string(100 + i) + ".wav"), 1, 440);
    CD cd = DirectoryDisc(root / "big", false);
    loader->SetCD(&cd);
    loader->Launch();
    loader.reset();  // stops at the next entry and joins
    EXPECT_EQ(sink.events.load(), CDCEventSink::kLoadFinished);
}

}  // namespace
