// The client against the real player program and real libVLC (run under with-audio.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "ProcessProbe.h"
#include "SoundServer.h"
#include "backend/libVLCProcess.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "platform/named_mutex.h"
#include "platform/process.h"
#include "radio/TextHelpers.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSimDir = fs::path(WAVORY_BUILD_DIR) / "sim";
const fs::path kPlayer = kSimDir / "plugins/wavory_files/player/wavoryplayer";

class PlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Test programs run side by side: names carry the process id.
        std::string unique = std::to_string(probe::SelfPid());
        workDir_ = new fs::path(fs::temp_directory_path() / ("wavory-backend-" + unique));
        fs::remove_all(*workDir_);  // left by an earlier run that had this process id
        fs::create_directories(MainDir());
        fs::create_directory_symlink(kSimDir / "plugins", MainDir() / "plugins");
        Generic::mutexRandomName = "wbt" + unique;
        bool existed = false;
        mutex_ = platform::NamedMutex::Create(Generic::mutexRandomName, existed).release();
        ASSERT_NE(mutex_, nullptr);
        tone_ = new fs::path(*workDir_ / "tone.ogg");
        std::string command = "sox -n -r 44100 -c 2 --comment 'TITLE=Wavory test tone' '" +
                              tone_->string() + "' synth 2 sine 440 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() {
        delete mutex_;
        fs::remove_all(*workDir_);
    }

    void SetUp() override {
        if (!fs::exists(kPlayer)) GTEST_SKIP() << "the player is not built: " << kPlayer;
        client_ = std::make_unique<libVLCProcess>(true);
        ASSERT_TRUE(client_->Spawn(PlayerPath()));
        client_->FollowMutex(Generic::mutexRandomName);
    }

    static std::wstring PlayerPath() { return utf8_to_wstring(kPlayer.string()); }
    // A simulator main directory of the suite's own with the build's plugins in it, so that
    // the players started from there leave their logs here and not in build/sim.
    static fs::path MainDir() { return *workDir_ / "main"; }
    static std::string ToneUri() { return "file://" + tone_->string(); }

    // Polls until `condition` holds, at most 10 s.
    static bool Eventually(const std::function<bool()>& condition) {
        return probe::WaitUntil(condition, 10000);
    }

    static fs::path* workDir_;
    static fs::path* tone_;
    static platform::NamedMutex* mutex_;
    std::unique_ptr<libVLCProcess> client_;
};

fs::path* PlayerTest::workDir_ = nullptr;
fs::path* PlayerTest::tone_ = nullptr;
platform::NamedMutex* PlayerTest::mutex_ = nullptr;

TEST_F(PlayerTest, AnswersItsVersions) {
    std::string text = "old";
    EXPECT_EQ(client_->GetVersion(text), "1.0.0.0");
    EXPECT_EQ(text, "1.0.0.0");
    EXPECT_TRUE(
        std::regex_match(client_->GetLibVLCVersion(text), std::regex(R"(3\.\d+\.\d+\.\d+)")))
        << text;
    // A version line right after a formatted reply still reads the right line.
    client_->GetAudioCount();
    EXPECT_EQ(client_->GetVersion(text), "1.0.0.0");
}

TEST_F(PlayerTest, ParsesAndPlaysALocalTrack) {
    std::vector<TrackInfo> tracks{{TrackType::Text, 7, 7}};
    client_->GetMediaTrackParams(tracks);  // nothing loaded: a count of 0 keeps the list
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].type, TrackType::Text);

    EXPECT_TRUE(client_->LoadPath(ToneUri()));
    client_->DoParseLoaded();
    EXPECT_TRUE(Eventually([&] { return client_->GetMediaParsedState() == ParseStatus::Done; }));
    EXPECT_TRUE(Eventually([&] { return client_->GetMediaParsedTotally(); }));
    EXPECT_NEAR(client_->GetLength(), 2000, 100);
    EXPECT_EQ(client_->GetAudioCount(), 1);
    EXPECT_FALSE(client_->GetErrorState());

    client_->GetMediaTrackParams(tracks);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].type, TrackType::Audio);
    EXPECT_EQ(tracks[0].channelsOrWidth, 2);
    EXPECT_EQ(tracks[0].rateOrHeight, 44100);

    std::vector<std::string> info;
    client_->GetMediaInfo(info);
    ASSERT_EQ(info.size(), 26u);
    EXPECT_EQ(info[0], "Wavory test tone");

    client_->SetVolumeStep(5);
    client_->Play();
    EXPECT_TRUE(Eventually([&] { return client_->GetState() == PlayerState::Playing; }));
    // The input plays before its audio stream is chosen.
    EXPECT_TRUE(Eventually([&] { return client_->GetTrack() >= 0; }));
    int volume = -1;
    EXPECT_TRUE(Eventually([&] { return (volume = client_->GetVolume()) >= 0; }));
    // The audio output applies a new volume asynchronously.
    int lowered = std::max(volume - 5, 0);
    client_->DecrementVolume();
    EXPECT_TRUE(Eventually([&] { return client_->GetVolume() == lowered; }));
    client_->IncrementVolume();
    EXPECT_TRUE(Eventually([&] { return client_->GetVolume() == std::min(lowered + 5, 100); }));
    EXPECT_TRUE(Eventually([&] { return client_->GetTime() > 0; }));

    EXPECT_TRUE(Eventually([&] { return client_->IsMediaEnded(); }));
    client_->IsMediaEndedReset();
    EXPECT_FALSE(client_->IsMediaEnded());
    EXPECT_TRUE(client_->ReadAvailable());
}

// After the player has gone every query yields its default at once and the block queries keep
// what they had; nothing is written to the dead player.
TEST_F(PlayerTest, GonePlayerYieldsDefaultsAndKeepsTheLists) {
    client_->LoadPath(ToneUri());
    client_->DoParseLoaded();
    ASSERT_TRUE(Eventually([&] { return client_->GetMediaParsedTotally(); }));
    std::vector<std::string> info;
    std::vector<TrackInfo> tracks;
    client_->GetMediaInfo(info);
    client_->GetMediaTrackParams(tracks);
    ASSERT_EQ(info.size(), 26u);
    ASSERT_EQ(tracks.size(), 1u);

    int pid = client_->GetProcessId();
    ASSERT_TRUE(platform::SendProcessSignal(pid, platform::ProcessSignal::Kill));
    ASSERT_TRUE(Eventually([&] { return !client_->ReadAvailable(); }));
    EXPECT_EQ(probe::ProcessState(pid), 0);

    for (auto query :
         {&libVLCProcess::GetTime, &libVLCProcess::GetVolume, &libVLCProcess::GetLength,
          &libVLCProcess::GetAudioCount, &libVLCProcess::GetTrack})
        EXPECT_EQ((client_.get()->*query)(), -1);
    EXPECT_EQ(client_->GetState(), PlayerState::Unknown);
    EXPECT_EQ(client_->GetMediaParsedState(), ParseStatus::Unknown);
    EXPECT_FALSE(client_->Refresh());
    for (auto query : {&libVLCProcess::GetMediaParsedTotally, &libVLCProcess::IsMediaEnded,
                       &libVLCProcess::GetErrorState, &libVLCProcess::GetMediaInfoChanged})
        EXPECT_FALSE((client_.get()->*query)());
    std::string text = "old";
    EXPECT_EQ(client_->GetVersion(text), "");
    client_->GetMediaInfo(info);
    client_->GetMediaTrackParams(tracks);
    EXPECT_EQ(info.size(), 26u);
    EXPECT_EQ(tracks.size(), 1u);
}

// One "get_status" round trip answers the tick's queries until the next command; a parse, a
// start and a seek stay pending until a status shows the player has answered them.
TEST_F(PlayerTest, StatusSnapshotAnswersUntilTheNextCommandAndTracksRequests) {
    EXPECT_FALSE(client_->IsRequestPending());
    ASSERT_TRUE(client_->Refresh());
    EXPECT_EQ(client_->GetSnapshot()->state, PlayerState::Unknown);
    EXPECT_EQ(client_->GetSnapshot()->parsed, ParseStatus::Unknown);
    client_->LoadPath(ToneUri());
    EXPECT_EQ(client_->GetSnapshot(), nullptr);
    client_->DoParseLoaded();
    EXPECT_TRUE(client_->IsRequestPending());
    EXPECT_TRUE(Eventually(
        [&] { return client_->Refresh() && client_->GetSnapshot()->parsed == ParseStatus::Done; }));
    EXPECT_FALSE(client_->IsRequestPending());

    const PlayerStatus parsed = *client_->GetSnapshot();
    const std::uint64_t lines = client_->GetLinesWritten();
    EXPECT_NEAR(client_->GetLength(), 2000, 100);
    EXPECT_EQ(client_->GetMediaParsedState(), ParseStatus::Done);
    EXPECT_EQ(client_->GetLinesWritten(), lines);  // answered from the snapshot
    client_->Forget();
    EXPECT_EQ(client_->GetLength(), parsed.lengthMs);
    EXPECT_EQ(client_->GetMediaParsedTotally(), parsed.parsedTotally);
    EXPECT_EQ(client_->GetVolume(), parsed.volume);
    EXPECT_EQ(client_->GetLinesWritten(), lines + 3);

    client_->Play();
    EXPECT_TRUE(client_->IsRequestPending());
    EXPECT_TRUE(Eventually([&] {
        return client_->Refresh() && client_->GetSnapshot()->state == PlayerState::Playing;
    }));
    EXPECT_FALSE(client_->IsRequestPending());
    client_->SetTime(500);
    EXPECT_TRUE(client_->IsRequestPending());
    ASSERT_TRUE(client_->Refresh());
    EXPECT_FALSE(client_->IsRequestPending());
    client_->Stop();
    EXPECT_TRUE(Eventually([&] { return client_->GetState() == PlayerState::Stopped; }));
}

TEST_F(PlayerTest, StoppedPlayerMissesItsDeadlineAndIsEnded) {
    client_->SetReplyTimeout(500);
    std::string version;
    ASSERT_EQ(client_->GetVersion(version), "1.0.0.0");
    int pid = client_->GetProcessId();
    ASSERT_TRUE(platform::SendProcessSignal(pid, platform::ProcessSignal::Stop));
    EXPECT_EQ(client_->GetState(), PlayerState::Unknown);
    EXPECT_FALSE(client_->ReadAvailable());
    EXPECT_EQ(probe::ProcessState(pid), 0);
}

TEST_F(PlayerTest, DestroyedClientQuitsItsPlayer) {
    int pid = client_->GetProcessId();
    std::string text;
    ASSERT_EQ(client_->GetVersion(text), "1.0.0.0");
    client_.reset();
    EXPECT_TRUE(probe::WaitUntil([pid] { return probe::ProcessState(pid) == 0; }, 3000));
}

// The shared client through its real start path, with the player killed from outside a
// hundred times: each time a new player answers, and nothing is left behind.
TEST_F(PlayerTest, RecreatedHundredTimesWithoutLeaks) {
    client_.reset();
    ASSERT_TRUE(probe::WaitUntil([] { return probe::Children().empty(); }, 8000));
    fs::path previous = fs::current_path();
    fs::current_path(MainDir());
    LoggerInitAt((*workDir_ / "wavory.log").string());
    int descriptors = probe::OpenDescriptors();

    for (int round = 0; round < 100; ++round) {
        ASSERT_TRUE(Generic::CreateOrRecreateBackend()) << "round " << round;
        ASSERT_EQ(Generic::backendVersion, L"1.0.0.0");
        int pid = Generic::process->GetProcessId();
        ASSERT_TRUE(platform::SendProcessSignal(pid, platform::ProcessSignal::Kill));
        ASSERT_TRUE(Eventually([] { return !Generic::process->ReadAvailable(); }));
        // A killed player with many threads takes a moment to be gone; the client reaps it.
        ASSERT_TRUE(Eventually([&] {
            Generic::process->ReadAvailable();
            return probe::ProcessState(pid) == 0;
        })) << "round "
            << round;
    }
    EXPECT_TRUE(Generic::CreateOrRecreateBackend());
    EXPECT_EQ(Generic::process->GetVolume() >= -1, true);
    EXPECT_EQ(probe::Children().size(), 1u);
    delete Generic::process;
    Generic::process = nullptr;
    EXPECT_TRUE(probe::WaitUntil([] { return probe::Children().empty(); }, 8000));
    EXPECT_EQ(probe::OpenDescriptors(), descriptors);
    fs::current_path(previous);

    std::ifstream log(*workDir_ / "wavory.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Creating backend..."), std::string::npos);
    fs::path player = MainDir() / "plugins/wavory_files/player/wavoryplayer";
    EXPECT_NE(text.find("Spawning " + player.string()), std::string::npos);
}

// The sound server freezes under the player, so libVLC hangs inside it (and a fresh player's
// audio output waits for the server too). The radio's tick asks the player and restarts it
// when it is gone, as after a crash: no such call may hold the caller beyond the client's
// deadline, and once the server is back a restarted player plays again.
TEST_F(PlayerTest, FrozenSoundServerNeverHoldsTheCallerAndThePlayerIsRestarted) {
    using Clock = std::chrono::steady_clock;
    client_.reset();
    soundserver::SoundServer server;
    ASSERT_TRUE(server.Started()) << "the test's own PulseAudio server did not start";
    soundserver::ScopedSoundServerEnvironment environment(server);
    fs::path previous = fs::current_path();
    fs::current_path(MainDir());
    LoggerInitAt((*workDir_ / "wavory-frozen.log").string());
    // Generous bounds: they tell an answer from a missed deadline, not fast from slow.
    const auto queryBound = std::chrono::milliseconds(BasicProcessIO::kDefaultReplyTimeoutMs + 500);
    const auto restartBound = std::chrono::milliseconds(BasicProcessIO::kStartupReplyTimeoutMs / 2);
    Clock::duration slowestQuery{}, slowestRestart{};
    int restarts = 0;
    auto restart = [&] {
        Clock::time_point begun = Clock::now();
        bool started = Generic::CreateOrRecreateBackend();
        slowestRestart = std::max(slowestRestart, Clock::now() - begun);
        ++restarts;
        Generic::process->LoadPath(ToneUri());
        Generic::process->Play();
        return started;
    };
    // One tick of the radio: the player gone is restarted, otherwise asked its state.
    auto tick = [&] {
        if (!Generic::process->ReadAvailable()) {
            restart();
            return -1;
        }
        Clock::time_point asked = Clock::now();
        PlayerState state = Generic::process->GetState();
        int time = Generic::process->GetTime();
        slowestQuery = std::max(slowestQuery, Clock::now() - asked);
        return state == PlayerState::Playing ? time : -1;
    };

    ASSERT_TRUE(restart());
    ASSERT_TRUE(probe::WaitUntil([&] { return tick() > 0; }, 10000)) << "the tone never played";
    int firstPid = Generic::process->GetProcessId();
    ASSERT_TRUE(server.Freeze());
    // A track started on the frozen server, stopped once its stream waits for the server; a
    // stop that came before returns at once (the state reads "stopped"): then once more.
    bool hung = false;
    for (int attempt = 0; attempt < 5 && !hung; ++attempt) {
        Generic::process->LoadPath(ToneUri());
        Generic::process->Play();
        if (!Eventually([] { return Generic::process->GetState() == PlayerState::Playing; }))
            continue;
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the stream's start, not a check
        Generic::process->Stop();
        hung = !probe::WaitUntil(
            [] { return Generic::process->GetState() == PlayerState::Stopped; }, 2000);
    }
    ASSERT_TRUE(hung) << "libVLC never hung";
    // The watchdog ends the stuck player within its limit, long before libVLC would return.
    EXPECT_TRUE(probe::WaitUntil(
        [&] {
            tick();
            return Generic::process->GetProcessId() != firstPid;
        },
        25000))
        << "the stuck player was never replaced";
    // A player started while the server is frozen still answers at once.
    for (Clock::time_point end = Clock::now() + std::chrono::seconds(2); Clock::now() < end;) {
        tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    server.Resume();
    EXPECT_TRUE(probe::WaitUntil([&] { return tick() > 0; }, 30000))
        << "no restarted player played once the server was back";
    EXPECT_LT(slowestQuery, queryBound)
        << std::chrono::duration_cast<std::chrono::milliseconds>(slowestQuery).count() << " ms";
    EXPECT_LT(slowestRestart, restartBound)
        << std::chrono::duration_cast<std::chrono::milliseconds>(slowestRestart).count() << " ms";
    EXPECT_GE(restarts, 2);
    delete Generic::process;
    Generic::process = nullptr;
    fs::current_path(previous);
}

TEST(Backend, MissingPlayerFailsToStartAndTheClientStaysHarmless) {
    fs::path dir =
        fs::temp_directory_path() / ("wavory-noplayer-" + std::to_string(probe::SelfPid()));
    fs::create_directories(dir / "plugins");
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    EXPECT_FALSE(Generic::CreateOrRecreateBackend());
    ASSERT_NE(Generic::process, nullptr);
    Generic::process->Play();
    Generic::SetupVolumeStep();
    EXPECT_EQ(Generic::process->GetState(), PlayerState::Unknown);
    EXPECT_FALSE(Generic::process->ReadAvailable());
    delete Generic::process;
    Generic::process = nullptr;
    fs::current_path(previous);
    fs::remove_all(dir);
}

}  // namespace
