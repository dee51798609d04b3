// How a player ends: by the plugin's named mutex, whose holder may die without warning.
#include <random>
#include <thread>

#include "PlayerHarness.h"
#include "platform/named_mutex.h"

namespace playertest {
namespace {

using LifecycleTest = PlayerFixture;

// The time the player has to exit once the mutex is gone or its holder has died.
constexpr int kEndMs = 1000;

// Random names keep tests running at the same time from sharing a mutex.
std::string RandomName() { return "playertest" + std::to_string(std::random_device()()); }

TEST_F(LifecycleTest, InputEndKeepsAFollowingPlayerUntilTheMutexIsGone) {
    std::string name = RandomName();
    bool existed = false;
    auto mutex = platform::NamedMutex::Create(name, existed);
    ASSERT_TRUE(mutex);
    player.Send("follow_mutex " + name);
    // A reply to help shows the player read the follow_mutex line and is still taking commands.
    EXPECT_EQ(player.Query("help"), "NAH!");
    player.CloseInput();
    EXPECT_FALSE(player.ReadLine(500)) << "nothing is written after the input ended";
    // WaitForExit(0) checks whether the player has exited without waiting.
    EXPECT_FALSE(player.WaitForExit(0)) << "ended with its input";
    // Releasing the mutex is the only remaining event that can end the player.
    mutex.reset();
    ASSERT_TRUE(player.WaitForExit(kEndMs));
    EXPECT_EQ(player.ExitCode(), 0);
    std::vector<std::string> logged = OwnLogLines();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "The plugin's mutex is gone; the player ends");
}

TEST_F(LifecycleTest, PlayerEndsWithinASecondWhenTheHolderIsKilled) {
    std::string name = RandomName();
    LineChild holder(std::string(WAVORY_SOURCE_DIR) + "/tests/player/hold_mutex.py");
    holder.Send(name);
    // The helper prints HELD once it holds the mutex, so the player is never sent a name that does
    // not exist yet.
    ASSERT_EQ(holder.ReadLine(), "HELD");
    ASSERT_TRUE(platform::NamedMutexExists(name)) << "the helper no longer names a mutex";
    player.Send("follow_mutex " + name);
    player.Send("load_path " + Uri("long.wav"));
    player.Send("play");
    // The player is made to play, so it must end while playback is running.
    EXPECT_EQ(player.PollUntil("get_state", "3", 8000), "3");
    // The killed holder never releases the mutex itself; the player has to notice that the mutex
    // is gone.
    holder.Kill();
    ASSERT_TRUE(player.WaitForExit(kEndMs));
    EXPECT_EQ(player.ExitCode(), 0);
}

TEST_F(LifecycleTest, FollowingAMutexThatDoesNotExistEndsAtOnce) {
    player.Send("follow_mutex " + RandomName());
    ASSERT_TRUE(player.WaitForExit(kEndMs));
    EXPECT_EQ(player.ExitCode(), 0);
}

TEST_F(LifecycleTest, OnlyTheFirstFollowMutexCounts) {
    std::string name = RandomName();
    bool existed = false;
    auto mutex = platform::NamedMutex::Create(name, existed);
    ASSERT_TRUE(mutex);
    player.Send("follow_mutex " + name);
    // Only the letter case differs from follow_mutex; the second follow is ignored anyway.
    player.Send("FOLLOW_MUTEX " + RandomName());  // does not exist: would end the player
    // Gives the player time to act on the second line before the test checks that it is still
    // running.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(player.Query("help"), "NAH!");
    mutex.reset();
    ASSERT_TRUE(player.WaitForExit(kEndMs));
    EXPECT_EQ(player.ExitCode(), 0);
}

}  // namespace
}  // namespace playertest
