/*
 * Tests StreamReconnect, which tracks a stream the player was asked to play and, when that stream
 * drops, schedules further attempts with growing pauses. The fixture turns the reconnect setting
 * on, drives the object with PlayerState ticks, and advances a FakeClock that moves the time the
 * object sees. MsToAttempt counts the time until Tick returns true, which marks an attempt as due.
 * Settings are global, so they are reset before and after each test.
 */
#include <gtest/gtest.h>

#include "../radio/FakeClock.h"
#include "config/Settings.h"
#include "netradio/StreamReconnect.h"

namespace {

class StreamReconnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::ResetToInitialValues();
        Settings::reconnectStreams = true;
    }
    void TearDown() override { Settings::ResetToInitialValues(); }

    // A stream of station 3 that plays as the driver asked.
    void Play() {
        reconnect.SetWanted(true);
        reconnect.OnPlaying(kStation);
    }
    // Milliseconds until the next attempt is due, in ticks of 100 ms; -1 when none comes
    // within a minute.
    int MsToAttempt() {
        // Tick comes before Advance, so 0 means the attempt is due at once, and every answer is
        // exact only to 100 ms.
        for (int ms = 0; ms <= 60000; ms += 100) {
            if (reconnect.Tick(PlayerState::Opening, kStation, attemptStarted)) return ms;
            clock.Advance(100);
        }
        return -1;
    }
    // The attempt's Play went out and the player gave up on it.
    void FailAttempt() {
        attemptStarted = true;
        // An Error tick for a started attempt asks for no new attempt and clears the flag, so the
        // next pause can begin.
        EXPECT_FALSE(reconnect.Tick(PlayerState::Error, kStation, attemptStarted));
        EXPECT_FALSE(attemptStarted);
    }

    static constexpr int kStation = 3;
    FakeClock clock;
    StreamReconnect reconnect;
    bool attemptStarted = false;
};

TEST_F(StreamReconnectTest, ADroppedStreamIsTriedAgainWithDoublingPausesUpToThirtySeconds) {
    Play();
    EXPECT_FALSE(reconnect.Tick(PlayerState::Stopped, kStation, attemptStarted));
    EXPECT_TRUE(reconnect.IsReconnecting());
    EXPECT_FALSE(reconnect.IsLive());
    EXPECT_EQ(MsToAttempt(), 1000);
    // Each failure doubles the pause from 1000 ms; 32000 would pass the cap, so 30000 follows
    // 16000 and then stays.
    for (int expected : {2000, 4000, 8000, 16000, 30000, 30000}) {
        FailAttempt();
        EXPECT_EQ(MsToAttempt(), expected);
    }
    Play();
    EXPECT_FALSE(reconnect.IsReconnecting());
}

TEST_F(StreamReconnectTest, PlayingForHalfAMinuteOrANewStationStartsTheBackOffOver) {
    Play();
    reconnect.Tick(PlayerState::Stopped, kStation, attemptStarted);
    EXPECT_EQ(MsToAttempt(), 1000);
    FailAttempt();
    EXPECT_EQ(MsToAttempt(), 2000);
    Play();
    // Thirty seconds of playing reset the pause, so the next drop waits 1000 ms instead of 4000.
    clock.Advance(30000);
    EXPECT_FALSE(reconnect.Tick(PlayerState::Playing, kStation, attemptStarted));
    reconnect.Tick(PlayerState::Ended, kStation, attemptStarted);
    EXPECT_EQ(MsToAttempt(), 1000);

    FailAttempt();
    // After NewStation nothing is tried until the new station has been played and has dropped.
    reconnect.NewStation();
    EXPECT_FALSE(reconnect.IsReconnecting());
    EXPECT_EQ(MsToAttempt(), -1);
    Play();
    reconnect.Tick(PlayerState::Error, kStation, attemptStarted);
    EXPECT_EQ(MsToAttempt(), 1000);
}

TEST_F(StreamReconnectTest, NothingIsTriedUnwantedSwitchedOffCancelledOrLeft) {
    reconnect.OnPlaying(kStation);  // playing without Play asked for: a stop is no drop
    EXPECT_FALSE(reconnect.Tick(PlayerState::Stopped, kStation, attemptStarted));
    EXPECT_FALSE(reconnect.IsReconnecting());

    Settings::reconnectStreams = false;
    Play();
    reconnect.Tick(PlayerState::Stopped, kStation, attemptStarted);
    EXPECT_FALSE(reconnect.IsReconnecting());
    Settings::reconnectStreams = true;

    // The earlier wanted Play still counts, so once the setting is back on, a stop starts the wait
    // without a new Play.
    reconnect.Tick(PlayerState::Stopped, kStation, attemptStarted);
    ASSERT_TRUE(reconnect.IsWaiting());
    reconnect.Cancel(kStation);
    EXPECT_FALSE(reconnect.IsReconnecting());
    EXPECT_EQ(MsToAttempt(), -1);

    Play();
    reconnect.Tick(PlayerState::Stopped, kStation, attemptStarted);
    reconnect.Leave();
    EXPECT_FALSE(reconnect.IsWanted());
    EXPECT_EQ(MsToAttempt(), -1);
}

TEST_F(StreamReconnectTest, AGamePauseHoldsTheTryingUntilItEndsOnce) {
    // Without a hold nothing resumes; after a hold, only the first call resumes reconnecting.
    EXPECT_FALSE(reconnect.ResumeAfterPause(kStation));
    reconnect.HoldForPause();
    EXPECT_TRUE(reconnect.ResumeAfterPause(kStation));
    EXPECT_TRUE(reconnect.IsReconnecting());
    EXPECT_FALSE(reconnect.ResumeAfterPause(kStation));

    reconnect.HoldForPause();
    reconnect.ForgetPause();
    EXPECT_FALSE(reconnect.ResumeAfterPause(kStation));
}

}  // namespace
