// A player whose libVLC hangs for real: the sound server freezes under it, so libVLC's audio
// output waits inside "stop" for the server's answer. The command thread must go on answering
// at once, and the watchdog must end the player so that the plugin can start a fresh one.
#include <chrono>
#include <regex>
#include <thread>

#include "PlayerHarness.h"
#include "SoundServer.h"

namespace playertest {
namespace {

using Clock = std::chrono::steady_clock;
using WatchdogTest = PlayerFixture;

// The watchdog's limit is 10 s; a frozen server holds libVLC for 30 s (libpulse's own reply
// time-out), so the player must be gone well before that.
constexpr int kEndWithinMs = 25000;
// Not a speed target: a reply this late would mean the command thread waited on libVLC.
constexpr auto kReplyBound = std::chrono::seconds(1);

long long Milliseconds(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// Starts a track on the frozen server and stops it once its stream waits for the server. A
// stop that came before the stream reached the server returns at once (the state reads
// "stopped"): then once more.
bool HangInStop(Player& player, const std::string& uri) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        player.Send("load_path " + uri);
        player.Send("play");
        if (player.PollUntil("get_state", "3", 10000) != "3") continue;
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the stream's start, not a check
        player.Send("stop");
        if (player.PollUntil("get_state", "5", 2000) != "5") return true;
    }
    return false;
}

TEST_F(WatchdogTest, HangInLibVlcEndsThePlayerWithCodeThreeWhileQueriesStillAnswer) {
    player.Quit();
    soundserver::SoundServer server;
    ASSERT_TRUE(server.Started()) << "the test's own PulseAudio server did not start";
    std::unique_ptr<Player> stuck;
    {
        soundserver::ScopedSoundServerEnvironment environment(server);
        stuck = std::make_unique<Player>();
    }
    ASSERT_TRUE(stuck->Started());
    stuck->Send("load_path " + Uri("long.wav"));
    stuck->Send("play");
    ASSERT_GT(
        stuck->PollUntil(
            "time get", [](const std::string& r) { return std::atoll(r.c_str()) > 300; }, 10000),
        "300")
        << "the tone never started playing";

    ASSERT_TRUE(server.Freeze());
    ASSERT_TRUE(HangInStop(*stuck, Uri("tone440.wav"))) << "libVLC never hung";
    Clock::time_point stopSent = Clock::now();

    const char* queries[] = {"get_state", "time get",  "len",         "vol get",     "is_error",
                             "parsed",    "track get", "channel get", "audio_count", "version"};
    int answered = 0;
    Clock::duration slowest{};
    Clock::duration lastAnswerAfterStop{};
    for (int i = 0; Clock::now() - stopSent < std::chrono::milliseconds(kEndWithinMs); ++i) {
        Clock::time_point asked = Clock::now();
        stuck->Send(queries[i % std::size(queries)]);
        std::optional<std::string> reply = stuck->ReadLine(kReplyTimeoutMs);
        if (!reply) break;  // the player has ended
        Clock::duration took = Clock::now() - asked;
        slowest = std::max(slowest, took);
        lastAnswerAfterStop = Clock::now() - stopSent;
        ++answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(stuck->WaitForExit(kEndWithinMs)) << "the watchdog did not end the player";
    EXPECT_EQ(stuck->ExitCode(), 3);
    EXPECT_GT(answered, 20);
    EXPECT_GE(Milliseconds(lastAnswerAfterStop), 6000) << "libVLC did not hang long enough";
    EXPECT_LT(slowest, kReplyBound) << "slowest reply " << Milliseconds(slowest) << " ms";
    std::vector<std::string> logged = OwnLogLines();
    std::regex stuckLine(R"(libVLC has not returned from "[a-z ]+" for 10 s; the player ends)");
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& l) {
        return std::regex_match(l, stuckLine);
    })) << "no line says why the player ended";
}

}  // namespace
}  // namespace playertest
