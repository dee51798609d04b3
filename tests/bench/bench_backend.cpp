// The cost of talking to the real player while a track plays (run under with-audio.sh):
// one query's round trip, the liveness test, and the player traffic of one radio tick in the
// CD changer (the changer's polling plus the radio's lights and crash check).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "backend/libVLCProcess.h"
#include "platform/named_mutex.h"
#include "radio/TextHelpers.h"

namespace fs = std::filesystem;

namespace {

class PlayingPlayer {
public:
    PlayingPlayer() {
        fs::path player =
            fs::path(WAVORY_BUILD_DIR) / "sim/plugins/wavory_files/player/wavoryplayer";
        std::string unique = fs::read_symlink("/proc/self").string();  // the process id
        dir_ = fs::temp_directory_path() / ("wavory-bench-" + unique);
        fs::create_directories(dir_);
        std::string tone = (dir_ / "tone.ogg").string();
        std::string command = "sox -n -r 44100 -c 2 '" + tone + "' synth 60 sine 440 2>/dev/null";
        if (std::system(command.c_str()) != 0) return;
        std::string mutexName = "wbb" + unique;
        bool existed = false;
        mutex_ = platform::NamedMutex::Create(mutexName, existed);
        client_ = std::make_unique<libVLCProcess>(true);
        if (!client_->Spawn(utf8_to_wstring(player.string()))) return;
        client_->FollowMutex(mutexName);
        client_->LoadPath("file://" + tone);
        client_->Play();
        for (int i = 0; i < 100 && client_->GetState() != PlayerState::Playing; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~PlayingPlayer() {
        client_.reset();
        fs::remove_all(dir_);
    }
    libVLCProcess* Client() {
        return client_ && client_->GetState() == PlayerState::Playing ? client_.get() : nullptr;
    }

private:
    fs::path dir_;
    std::unique_ptr<platform::NamedMutex> mutex_;
    std::unique_ptr<libVLCProcess> client_;
};

PlayingPlayer& Player() {
    static PlayingPlayer player;
    return player;
}

void BM_QueryRoundTrip(benchmark::State& state) {
    libVLCProcess* client = Player().Client();
    if (!client) return state.SkipWithError("the player does not play");
    for (auto _ : state) benchmark::DoNotOptimize(client->GetState());
}
BENCHMARK(BM_QueryRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_LivenessTest(benchmark::State& state) {
    libVLCProcess* client = Player().Client();
    if (!client) return state.SkipWithError("the player does not play");
    for (auto _ : state) benchmark::DoNotOptimize(client->ReadAvailable());
}
BENCHMARK(BM_LivenessTest)->Unit(benchmark::kMicrosecond);

void BM_PlayingTick(benchmark::State& state) {
    libVLCProcess* client = Player().Client();
    if (!client) return state.SkipWithError("the player does not play");
    for (auto _ : state) {
        // The changer: state, time, error report, length while playing, end of track.
        PlayerState playerState = client->GetState();
        benchmark::DoNotOptimize(client->GetTime());
        benchmark::DoNotOptimize(client->GetErrorState());
        if (playerState == PlayerState::Playing) benchmark::DoNotOptimize(client->GetLength());
        if (client->IsMediaEnded()) {
            client->IsMediaEndedReset();
            client->Play();
        }
        // The radio: playing light, stereo and multi-channel lights, crash check.
        benchmark::DoNotOptimize(client->GetState());
        benchmark::DoNotOptimize(client->GetTrack());
        benchmark::DoNotOptimize(client->GetTrack());
        benchmark::DoNotOptimize(client->ReadAvailable());
    }
}
BENCHMARK(BM_PlayingTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
