// One radio tick while the CD changer plays a demo track (the changer's player polling, the
// radio's own queries, the panel's lights and its crash check), beside the round trip of one
// query through the player and one raw round trip of a line through two pipes between two
// processes, the floor of any question to another process.
// Run under scripts/with-audio.sh after a build (it uses build/sim's player and demo discs).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "platform/named_mutex.h"
#include "radio/PanelLights.h"
#include "radio/Radio.h"

namespace fs = std::filesystem;

namespace {

// The panel's lights as the plugin gives them to the radio, without a window.
class Lights : public PanelLights {
public:
    void SetLED(int index, bool on) override { benchmark::DoNotOptimize(index + on); }
    void SetModeName(const std::wstring& name) override { benchmark::DoNotOptimize(name.size()); }
};

class PlayingRadio {
public:
    PlayingRadio() {
        std::string unique = fs::read_symlink("/proc/self").string();
        dir_ = fs::temp_directory_path() / ("wavory-bench-tick-" + unique);
        fs::remove_all(dir_);
        fs::copy(fs::path(WAVORY_BUILD_DIR) / "sim", dir_, fs::copy_options::recursive);
        previous_ = fs::current_path();
        fs::current_path(dir_);
        Generic::mutexRandomName = "wbt" + unique;
        bool existed = false;
        mutex_ = platform::NamedMutex::Create(Generic::mutexRandomName, existed);
        Settings::LoadINI();
        radio_ = std::make_unique<Radio>();
        Generic::radio = radio_.get();
        radio_->SetPanelLights(&lights_);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!radio_->IsPlaying() && std::chrono::steady_clock::now() < deadline) {
            radio_->TimerTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~PlayingRadio() {
        delete Generic::process;
        Generic::process = nullptr;
        Generic::radio = nullptr;
        radio_.reset();
        Settings::ResetToInitialValues();
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    Radio* Get() { return radio_ && radio_->IsPlaying() ? radio_.get() : nullptr; }

private:
    fs::path dir_, previous_;
    std::unique_ptr<platform::NamedMutex> mutex_;
    Lights lights_;
    std::unique_ptr<Radio> radio_;
};

PlayingRadio& Playing() {
    static PlayingRadio radio;
    return radio;
}

void BM_RadioTickWhilePlaying(benchmark::State& state) {
    Radio* radio = Playing().Get();
    if (!radio) {
        state.SkipWithError("the demo disc did not start playing");
        return;
    }
    // As the plugin's timer does: the tick, then the playing flag for the simulator.
    std::uint64_t before = Generic::process->GetLinesWritten();
    for (auto _ : state) {
        radio->TimerTick();
        benchmark::DoNotOptimize(radio->IsPlaying());
    }
    state.counters["lines to the player per tick"] = benchmark::Counter(
        double(Generic::process->GetLinesWritten() - before) / double(state.iterations()));
}
BENCHMARK(BM_RadioTickWhilePlaying)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_OneQueryRoundTrip(benchmark::State& state) {
    if (!Playing().Get() || !Generic::process) {
        state.SkipWithError("the demo disc did not start playing");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(Generic::process->GetState());
}
BENCHMARK(BM_OneQueryRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A child that echoes every line it reads: the plainest question and answer between two
// processes, one line out and one line back.
void BM_RawPipeRoundTrip(benchmark::State& state) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return state.SkipWithError("pipe");
    const pid_t child = fork();
    if (child == 0) {
        close(toChild[1]);
        close(fromChild[0]);
        char buffer[64];
        for (ssize_t got; (got = read(toChild[0], buffer, sizeof buffer)) > 0;)
            if (write(fromChild[1], buffer, static_cast<std::size_t>(got)) != got) break;
        _exit(0);
    }
    close(toChild[0]);
    close(fromChild[1]);
    const char line[] = "get_state\n";
    char reply[64];
    for (auto _ : state) {
        if (write(toChild[1], line, sizeof line - 1) != sizeof line - 1) break;
        for (std::size_t got = 0; got < sizeof line - 1;) {
            const ssize_t n = read(fromChild[0], reply, sizeof reply);
            if (n <= 0) return state.SkipWithError("the echo child ended");
            got += static_cast<std::size_t>(n);
        }
    }
    close(toChild[1]);
    close(fromChild[0]);
    waitpid(child, nullptr, 0);
}
BENCHMARK(BM_RawPipeRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
