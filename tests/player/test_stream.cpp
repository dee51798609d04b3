// Streams from the test server on 127.0.0.1: playlists behind a stream address and ICY titles.
#include <set>

#include "PlayerHarness.h"

namespace playertest {
namespace {

class StreamTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // PlayerFixture::SetUp runs first, so the player is already up; a fatal failure here ends
        // SetUp, and the test body is then not run, so no stream test runs against a server that
        // never started.
        ASSERT_TRUE(server.Started()) << "the test media server did not start";
    }
    MediaServer server;
};

TEST_F(StreamTest, PlaylistBehindAStreamAddressIsReplacedByItsFirstEntry) {
    // Both playlist formats go through the same checks, and each pass ends with "stop" so the next
    // load begins from a stopped player.
    for (const char* playlist : {"/list.m3u", "/list.pls"}) {
        player.Send("load_path " + server.Url(playlist));
        player.Send("do_parse");
        ASSERT_EQ(player.PollUntil("is_parsed", "1", 10000), "1") << playlist;
        EXPECT_EQ(player.Query("parsed"), "4");
        EXPECT_EQ(player.Query("len"), "0") << "a live stream";
        // The block's first line is the field count, so info[1] is field 0 of the answer.
        std::vector<std::string> info = player.QueryBlock("get_info");
        ASSERT_EQ(info.size(), 27u);
        EXPECT_EQ(info[1], "Wavory test radio") << "the entry's station name, not the list's";
        player.Send("play");
        ASSERT_EQ(player.PollUntil("get_state", "3", 10000), "3") << playlist;
        // Sound comes once the network cache has filled and the position starts to move.
        player.PollUntil(
            "time get", [](const std::string& r) { return std::atoll(r.c_str()) > 0; }, 10000);
        // The stream should carry a 440 Hz tone; 22 Hz of tolerance is 5 percent of it.
        EXPECT_NEAR(RecordHeard(1.0).Frequency(), 440, 22) << playlist;
        player.Send("stop");
    }
}

TEST_F(StreamTest, ChangingIcyTitlesRaiseInfoChangedAndNowPlaying) {
    player.Send("load_path " + server.Url("/stream.mp3"));
    player.Send("play");
    std::set<std::string> titles;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The set keeps each title once, so a title reported again does not count; the loop ends at
    // three distinct titles or after 20 s.
    while (titles.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        if (player.Query("get_info_changed") == "1") {
            std::vector<std::string> info = player.QueryBlock("get_info");
            ASSERT_EQ(info.size(), 27u);
            EXPECT_EQ(info[0], "26");
            // With the count in info[0], info[13] is field 12; empty values are skipped and not
            // counted as titles.
            if (!info[13].empty()) titles.insert(info[13]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(titles.size(), 3u) << "now playing did not change";
    // rfind with start position 0 is a prefix check: it returns 0 only when the title begins with
    // "Song ".
    for (const std::string& title : titles) EXPECT_EQ(title.rfind("Song ", 0), 0u) << title;
    EXPECT_EQ(player.Query("is_error"), "0");
}

TEST_F(StreamTest, MissingStreamRaisesTheErrorFlag) {
    player.Send("load_path " + server.Url("/nothing-here.mp3"));
    player.Send("play");
    EXPECT_EQ(player.PollUntil("is_error", "1", 10000), "1");
}

}  // namespace
}  // namespace playertest
