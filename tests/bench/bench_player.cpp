// The player's speed through its pipes, each figure beside the same work done in-process with
// libVLC in the same run:
//   - a query's round trip ("vol get"; median and 99th percentile over 10,000),
//   - start of the player to its first reply, against creating libVLC in-process,
//   - "do_parse" to "is_parsed" 1 for a local file, against an in-process parse.
// Run under scripts/with-audio.sh, so that libVLC has its usual audio output.
#include <benchmark/benchmark.h>
#include <vlc/vlc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "ParseWait.h"
#include "VlcArguments.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace {

using Clock = std::chrono::steady_clock;
// One 10 s limit for pipe writes and reads, for the child's exit and for the parse waits.
constexpr int kTimeoutMs = 10000;

std::string PlayerPath() {
    return std::string(WAVORY_BUILD_DIR) + "/sim/plugins/wavory_files/player/wavoryplayer";
}

// The players write their logs into the working directory: use a temporary one.
struct WorkingFolder {
    // A global object: it changes directory before main and restores the previous one and deletes
    // the folder at exit.
    WorkingFolder() {
        path = std::filesystem::temp_directory_path() /
               ("wavory-bench-dir-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path);
        previous = platform::GetCurrentDirectory();
        platform::SetCurrentDirectory(path.string());
    }
    ~WorkingFolder() {
        platform::SetCurrentDirectory(previous);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
    std::string previous;
} workingFolder;

// A local tone made once per run and removed at its end.
struct Tone {
    // sox makes 5 s of 440 Hz sine, stereo at 44.1 kHz. path stays empty if the command fails, and
    // the parse benchmarks then skip.
    Tone() {
        auto file = std::filesystem::temp_directory_path() /
                    ("wavory-bench-" + std::to_string(std::random_device()()) + ".wav");
        std::string command = "sox -q -V0 -n -r 44100 -c 2 " + file.string() + " synth 5 sine 440";
        if (std::system(command.c_str()) == 0) path = file.string();
    }
    ~Tone() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove(path, ignored);
    }
    std::string path;
};

// The tone is made on the first call only.
const std::string& ToneFile() {
    static const Tone tone;
    return tone.path;
}

class PipePlayer {
public:
    // Spawn's result may be null; Started reports that, and the destructor then does nothing.
    PipePlayer() : child_(platform::ChildProcess::Spawn(PlayerPath(), false)) {}
    ~PipePlayer() {
        if (!child_) return;
        // Sends "quit" and waits up to kTimeoutMs for the child to exit.
        Send("quit");
        child_->WaitForExit(kTimeoutMs);
    }
    bool Started() const { return child_ != nullptr; }
    void Send(const std::string& line) { child_->Write(line + "\n", kTimeoutMs); }
    std::string ReadLine() {
        for (;;) {
            std::size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            char buffer[512];
            std::size_t got = 0;
            if (child_->Read(platform::ChildProcess::Channel::Output, buffer, sizeof buffer, got,
                             kTimeoutMs) != platform::IoResult::Done) {
                return "<none>";
            }
            pending_.append(buffer, got);
        }
    }
    // One line out and one line in, so it fits only commands that answer with a single line.
    std::string Query(const std::string& line) {
        Send(line);
        return ReadLine();
    }

private:
    std::unique_ptr<platform::ChildProcess> child_;
    std::string pending_;
};

// argv points into arguments, which outlive the libvlc_new call.
libvlc_instance_t* NewInstance() {
    std::vector<std::string> arguments =
        player::VlcArguments(std::getenv("WAVORY_PLAYER_VLC_ARGS"));
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    return libvlc_new(static_cast<int>(argv.size()), argv.data());
}

// Times each iteration itself and reports the median and the 99th percentile in µs.
class Latencies {
public:
    void Add(Clock::duration d) {
        micros_.push_back(std::chrono::duration<double, std::micro>(d).count());
    }
    // The median is element size/2 and p99 is element min(size-1, size·99/100). With 10,000
    // samples these are elements 5000 and 9900; with one sample both are element 0. With no
    // samples, no counters are set.
    void Report(benchmark::State& state) {
        if (micros_.empty()) return;
        std::sort(micros_.begin(), micros_.end());
        state.counters["median_us"] = micros_[micros_.size() / 2];
        state.counters["p99_us"] = micros_[std::min(micros_.size() - 1, micros_.size() * 99 / 100)];
    }

private:
    std::vector<double> micros_;
};

void BM_QueryRoundTripThroughPipes(benchmark::State& state) {
    PipePlayer player;
    // The player counts as started only if "help" is answered with exactly "NAH!".
    if (!player.Started() || player.Query("help") != "NAH!") {
        state.SkipWithError("player did not start");
        return;
    }
    Latencies latencies;
    for (auto _ : state) {
        auto start = Clock::now();
        // Each sample covers the write of "vol get" and the read of its reply line.
        benchmark::DoNotOptimize(player.Query("vol get"));
        latencies.Add(Clock::now() - start);
    }
    latencies.Report(state);
}
BENCHMARK(BM_QueryRoundTripThroughPipes)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_QueryInProcess(benchmark::State& state) {
    libvlc_instance_t* instance = NewInstance();
    libvlc_media_player_t* player = libvlc_media_player_new(instance);
    Latencies latencies;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(libvlc_audio_get_volume(player));
        latencies.Add(Clock::now() - start);
    }
    latencies.Report(state);
    libvlc_media_player_release(player);
    libvlc_release(instance);
}
BENCHMARK(BM_QueryInProcess)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_PlayerStartToFirstReply(benchmark::State& state) {
    for (auto _ : state) {
        // A new player process each iteration, timed until its "version" reply.
        auto player = std::make_unique<PipePlayer>();
        if (player->Query("version") != "1.0.0.0") state.SkipWithError("no reply");
        state.PauseTiming();  // "quit" and the exit are not part of the start
        player.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayerStartToFirstReply)->Iterations(20)->Unit(benchmark::kMillisecond);

// In-process counterpart: creates an instance and a player and makes one volume call; releasing
// them is not timed.
void BM_LibVlcStartInProcess(benchmark::State& state) {
    for (auto _ : state) {
        libvlc_instance_t* instance = NewInstance();
        libvlc_media_player_t* player = libvlc_media_player_new(instance);
        benchmark::DoNotOptimize(libvlc_audio_get_volume(player));
        state.PauseTiming();
        libvlc_media_player_release(player);
        libvlc_release(instance);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LibVlcStartInProcess)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ParseThroughPlayer(benchmark::State& state) {
    PipePlayer player;
    if (ToneFile().empty() || !player.Started()) {
        state.SkipWithError("no player or no sox");
        return;
    }
    std::string load = "load_path file://" + ToneFile();
    for (auto _ : state) {
        player.Send(load);  // a new media each time: libVLC parses a media only once
        player.Send("do_parse");
        auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
        // Every poll is a full query round trip, so the time includes the gap between polls; it
        // gives up after kTimeoutMs.
        while (player.Query("is_parsed") != "1") {
            if (Clock::now() > deadline) {
                state.SkipWithError("is_parsed never became 1");
                return;
            }
        }
    }
}
BENCHMARK(BM_ParseThroughPlayer)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_ParseInProcess(benchmark::State& state) {
    if (ToneFile().empty()) {
        state.SkipWithError("no sox");
        return;
    }
    libvlc_instance_t* instance = NewInstance();
    std::string location = "file://" + ToneFile();
    for (auto _ : state) {
        // A new media and ParseWait each iteration; only the parse and the wait for its event are
        // timed.
        ParseWait wait;
        libvlc_media_t* media = libvlc_media_new_location(instance, location.c_str());
        libvlc_event_attach(libvlc_media_event_manager(media), libvlc_MediaParsedChanged,
                            ParseWait::OnParsed, &wait);
        libvlc_media_parse_with_options(media, libvlc_media_parse_network, 0);
        {
            std::unique_lock<std::mutex> guard(wait.lock);
            wait.done.wait_for(guard, std::chrono::milliseconds(kTimeoutMs),
                               [&] { return wait.parsed; });
        }
        // Detaching and releasing happen with timing paused.
        state.PauseTiming();
        libvlc_event_detach(libvlc_media_event_manager(media), libvlc_MediaParsedChanged,
                            ParseWait::OnParsed, &wait);
        libvlc_media_release(media);
        state.ResumeTiming();
    }
    libvlc_release(instance);
}
BENCHMARK(BM_ParseInProcess)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
