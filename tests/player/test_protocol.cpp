// The command protocol against the real player: replies, grammar, volume rules and the log.
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <thread>

#include "PlayerHarness.h"
#include "SoundServer.h"

namespace playertest {
namespace {

using ProtocolTest = PlayerFixture;

TEST_F(ProtocolTest, QueriesBeforeAnyLoadGiveWellFormedDefaults) {
    player.Send("do_parse");
    player.Send("stop_parse");
    player.Send("play");
    struct Case {
        const char* query;
        const char* reply;
    } cases[] = {
        {"len", "-1"},
        {"type", "-1"},
        {"get_state", "-1"},
        {"parsed", "-1"},
        {"is_parsed", "0"},
        {"is_error", "0"},
        {"is_audio_failed", "0"},
        {"is_media_ended", "0"},
        {"get_info_changed", "0"},
        {"audio_count", "0"},
        {"video_count", "0"},
        {"text_count", "0"},
        {"time get", "-1"},
        {"help", "NAH!"},
        {"version", "1.0.0.0"},
        {"get_media_track_params", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(player.Query(c.query), c.reply) << c.query;
    // The status line is the answers of these queries, in this order, in one line.
    std::string joined;
    for (const char* query : {"get_state", "parsed", "is_parsed", "is_error", "is_media_ended",
                              "get_info_changed", "time get", "len", "track get", "vol get"})
        joined += (joined.empty() ? "" : " ") + player.Query(query);
    EXPECT_EQ(player.Query("get_status"), joined);
    EXPECT_EQ(player.Query("GET_STATUS"), joined);
    player.Send("get_status now");  // takes no argument: ignored
    std::vector<std::string> info = player.QueryBlock("get_info");
    ASSERT_EQ(info.size(), 27u);
    EXPECT_EQ(info[0], "26");
    for (std::size_t i = 1; i < info.size(); ++i) EXPECT_EQ(info[i], "") << "field " << i - 1;
    EXPECT_EQ(player.Quit(), 0);
}

TEST_F(ProtocolTest, LibVlcVersionIsFourNumbers) {
    std::string version = player.Query("libvlc_version");
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(3\.\d+\.\d+\.\d+)"))) << version;
}

TEST_F(ProtocolTest, IgnoredLinesProduceNoReplyAndNoLogLine) {
    for (const char* line : {"bogus", "help me", "play ", "PLAY ", "vol", "load_path", "",
                             "get_info x", "quit now", "version 2", "follow_mutex"}) {
        player.Send(line);
    }
    EXPECT_EQ(player.Query("HeLp"), "NAH!");  // the very next line is the reply to this
    EXPECT_EQ(player.Query("Version\r"), "1.0.0.0");
    EXPECT_EQ(player.Query("get_state"), "-1");  // "play " did not play anything either
    EXPECT_EQ(player.Quit(), 0);
    EXPECT_EQ(OwnLogLines(), std::vector<std::string>{});
}

TEST_F(ProtocolTest, InvalidValuesAndWordsAreLoggedOnlyWhereDefined) {
    struct Case {
        const char* line;
        const char* logLine;  // null: rejected silently
    } cases[] = {
        {"vol set 5a", "vol set: invalid value"},
        {"vol step x", "vol step: invalid value"},
        {"vol up", "vol: Invalid command"},
        {"vol get ", "vol: Invalid command"},
        {"vol louder 5", "vol: Invalid command"},
        {"vol set 101", nullptr},
        {"vol set -1", nullptr},
        {"vol step 6", nullptr},
        {"time now", "time: Invalid command"},
        {"time set 1x", "time set: invalid value"},
        {"time jump 5", nullptr},
        {"channel x", "channel: Invalid command"},
        {"channel set z", "channel set: invalid value"},
        {"channel foo 1", nullptr},
        {"track x", "track: Invalid command"},
        {"track set q", "track set: invalid value"},
        {"track foo 1", nullptr},
    };
    player.Send("vol set 37");
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        player.Send(c.line);
        if (c.logLine) expected.push_back(c.logLine);
    }
    EXPECT_EQ(player.Query("help"), "NAH!");   // none of them answered
    EXPECT_EQ(player.Query("vol get"), "37");  // and none changed the volume
    EXPECT_EQ(player.Quit(), 0);
    EXPECT_EQ(OwnLogLines(), expected);
}

TEST_F(ProtocolTest, VolumeFollowsRangeAndStepRules) {
    struct Step {
        const char* line;
        const char* volume;  // "vol get" after the line
    } steps[] = {
        {"vol set 98", "98"},   {"vol step 5", "98"},  {"vol inc", "100"},   {"vol set 3", "3"},
        {"vol dec", "0"},       {"vol set 50", "50"},  {"vol step 0", "50"}, {"vol inc", "50"},
        {"vol dec", "50"},      {"vol step 6", "50"},  {"vol inc", "50"},    {"vol step 2", "50"},
        {"VOL INC", "52"},      {"vol set 101", "52"}, {"vol set -1", "52"}, {"vol set ", "0"},
        {"Vol Set 40\r", "40"}, {"vol set  7", "7"},
    };
    for (const Step& s : steps) {
        player.Send(s.line);
        EXPECT_EQ(player.Query("vol get"), s.volume) << "after " << s.line;
    }
}

TEST_F(ProtocolTest, OverlongLineIsDroppedWhole) {
    player.Send("vol set 1" + std::string(100 * 1024, '0'));  // cut, it would read as "vol set 1"
    player.Send("vol set 20");
    EXPECT_EQ(player.Query("vol get"), "20");
    player.Send("vol set 1" + std::string(100 * 1024, '0'));
    EXPECT_EQ(player.Query("vol get"), "20");
    EXPECT_EQ(player.Quit(), 0);
    std::vector<std::string> logged = OwnLogLines();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "Command line longer than 65536 bytes ignored");
}

TEST_F(ProtocolTest, StartTruncatesTheLogAndQuitEndsWithZero) {
    player.Quit();
    std::ofstream(dir.File("wavoryplayer.txt")) << "left from an earlier run\n";
    Player second;
    ASSERT_TRUE(second.Started());
    second.Send("vol up");
    EXPECT_EQ(second.Query("help"), "NAH!");
    EXPECT_EQ(second.Quit(), 0);
    EXPECT_EQ(OwnLogLines(), std::vector<std::string>{"vol: Invalid command"});
}

// Without a sound server libVLC and the sound libraries repeat the same errors for every
// attempt to open an output; the log keeps one copy and counts the rest.
TEST_F(ProtocolTest, RepeatedLibraryMessagesDoNotGrowTheLog) {
    player.Quit();
    const char* server = std::getenv("PULSE_SERVER");
    std::string saved = server ? server : "";
    ::setenv("PULSE_SERVER", ("unix:" + dir.File("no-server")).c_str(), 1);
    LineChild lonely(PlayerPath());  // the child takes the environment as it is now
    server ? ::setenv("PULSE_SERVER", saved.c_str(), 1) : ::unsetenv("PULSE_SERVER");
    ASSERT_TRUE(lonely.Started());
    const int kAttempts = 30;
    for (int i = 0; i < kAttempts; ++i) {
        lonely.Send("stop");
        lonely.Send("load_path " + TestMedia::Get().Uri("short.wav"));
        lonely.Send("play");
        lonely.Send("help");
        ASSERT_EQ(lonely.ReadLine(), "NAH!");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // pacing, not a check
    }
    lonely.Send("quit");
    ASSERT_TRUE(lonely.WaitForExit(kReplyTimeoutMs));
    std::ifstream log(dir.File("wavoryplayer.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty()) << "the failing output left no word";
    std::map<std::string, int> copies;
    for (const std::string& line : lines) ++copies[line];
    for (const auto& [line, count] : copies) {
        if (line.find("left out") == std::string::npos) EXPECT_LT(count, kAttempts / 2) << line;
    }
}

// With no audio output at all libVLC would play on, silent, its time running: the player stops
// such a playback, reports it failed and says why in its log once, however often it is asked.
TEST_F(ProtocolTest, WithoutAnyAudioOutputPlaybackFailsAndSaysWhy) {
    player.Quit();
    const char* server = std::getenv("PULSE_SERVER");
    std::string saved = server ? server : "";
    const char* arguments = std::getenv("WAVORY_PLAYER_VLC_ARGS");
    std::string savedArguments = arguments ? arguments : "";
    ::setenv("PULSE_SERVER", ("unix:" + dir.File("no-server")).c_str(), 1);
    ::setenv("WAVORY_PLAYER_VLC_ARGS", "--aout=pulse", 1);  // no fallback to a sound card
    Player lonely;  // the child takes the environment as it is now
    server ? ::setenv("PULSE_SERVER", saved.c_str(), 1) : ::unsetenv("PULSE_SERVER");
    arguments ? ::setenv("WAVORY_PLAYER_VLC_ARGS", savedArguments.c_str(), 1)
              : ::unsetenv("WAVORY_PLAYER_VLC_ARGS");
    ASSERT_TRUE(lonely.Started());
    for (int attempt = 0; attempt < 3; ++attempt) {
        lonely.Send("load_path " + TestMedia::Get().Uri("long.wav"));
        lonely.Send("play");
        EXPECT_EQ(lonely.PollUntil("is_audio_failed", "1", 10000), "1") << attempt;
        EXPECT_EQ(lonely.PollUntil("get_state", "7", 5000), "7");
        EXPECT_EQ(lonely.Query("is_error"), "1");
        // No time running on, unheard.
        const std::string time = lonely.PollUntil(
            "time get", [](const std::string& r) { return r == "-1" || r == "0"; }, 3000);
        EXPECT_TRUE(time == "-1" || time == "0") << time;
    }
    EXPECT_EQ(lonely.Quit(), 0);
    int said = 0;
    for (const std::string& line : OwnLogLines())
        said += line == "No audio output: the playback is stopped";
    EXPECT_EQ(said, 1);
}

// The sound server gone in the middle of a playback: the same as none at all.
TEST_F(ProtocolTest, SoundServerGoneWhilePlayingFailsThePlayback) {
    player.Quit();
    soundserver::SoundServer server;
    ASSERT_TRUE(server.Started()) << "the test's own PulseAudio server did not start";
    std::unique_ptr<Player> listener;
    {
        soundserver::ScopedSoundServerEnvironment environment(server);
        listener = std::make_unique<Player>();
    }
    ASSERT_TRUE(listener->Started());
    listener->Send("load_path " + TestMedia::Get().Uri("long.wav"));
    listener->Send("play");
    ASSERT_GT(
        listener->PollUntil(
            "time get", [](const std::string& r) { return std::atoll(r.c_str()) > 300; }, 10000),
        "300")
        << "the tone never started playing";
    EXPECT_EQ(listener->Query("is_audio_failed"), "0");
    ASSERT_TRUE(server.Kill());
    EXPECT_EQ(listener->PollUntil("is_audio_failed", "1", 10000), "1");
    EXPECT_EQ(listener->Query("get_state"), "7");
    EXPECT_EQ(listener->Quit(), 0);
}

TEST_F(ProtocolTest, EndOfInputWithoutMutexEndsThePlayer) {
    EXPECT_EQ(player.Query("help"), "NAH!");
    player.CloseInput();
    ASSERT_TRUE(player.WaitForExit(kReplyTimeoutMs));
    EXPECT_EQ(player.ExitCode(), 0);
}

}  // namespace
}  // namespace playertest
