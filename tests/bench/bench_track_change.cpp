// The next-track key to the new track's tone heard, through the radio core, the CD changer and
// the real player, with the radio ticking every 100 ms as the plugin's timer makes it.
//
// Method. A disc of tone files, each track at its own frequency and neighbours far apart,
// plays on the private PulseAudio server's null sink "radio". A listener (MonitorListener.h)
// records the sink's monitor for the whole run and dates every recorded sample on the steady
// clock by the monitor's own sample clock, so the recorder's latency is not part of the
// figures. Each run presses "next" (Num6, as the vehicle script does: a key code and a new
// event number in key source 0) at a chosen moment between two ticks (the runs spread the
// presses evenly over the 100 ms between ticks, as a driver's presses fall) and times from
// the press to the first sample of the new track's tone in the recording.
//
// The listener's times may come out up to 10 ms early (see MonitorListener.h).
//
// Figures (milliseconds): the time of each run as the benchmark's time (their mean), and as
// counters the median, minimum and maximum of the runs; the medians of their two parts,
// "wait_for_tick" (press to the tick that takes the key: half a tick on average, set by the
// press moments) and "tick_to_heard" (that tick to the tone); "load_tick", the median time the
// tick that loads the new track keeps the caller's thread; "recorder_delay", the largest delay
// of the recorder's reads, which the sample clock leaves out. A tick reads keys after the
// mode's own work, so the new track is loaded at the tick after the one that took the key: the
// figures cannot go below that tick plus the wait for it.
// Run under scripts/with-audio.sh (scripts/bench.sh does) after a build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "MonitorListener.h"
#include "ToneFile.h"
#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/CD.h"
#include "platform/fs.h"
#include "platform/named_mutex.h"
#include "radio/KeyInput.h"
#include "radio/Radio.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;
constexpr auto kTick = std::chrono::milliseconds(100);
constexpr int kTracks = 12;
constexpr int kRuns = 10;

// Odd tracks low, even tracks high: the tone after a change is always far from the one before.
double TrackHz(int track) { return (track % 2 ? 600 : 1500) + 20 * track; }

// A simulator directory (the current directory from here on) with the real player, a disc of
// tone files and the radio's mutex.
class SimDirectory {
public:
    SimDirectory() {
        std::string unique = std::to_string(std::random_device()());
        root_ = fs::temp_directory_path() / ("wavory_bench_track_" + unique);
        fs::path player = root_ / "plugins/wavory_files/player/wavoryplayer";
        fs::create_directories(player.parent_path());
        fs::create_symlink(
            fs::path(WAVORY_BUILD_DIR) / "sim/plugins/wavory_files/player/wavoryplayer", player);
        for (int track = 1; track <= kTracks; ++track) {
            std::string name = "track" + std::to_string(10 + track) + ".wav";
            WriteTone(root_ / "disc" / name, 12, static_cast<int>(TrackHz(track)));
        }
        previous_ = platform::GetCurrentDirectory();
        platform::SetCurrentDirectory(root_.string());
        LoggerInitAt((root_ / "wavory.log").string());
        Generic::mutexRandomName = "wbk" + unique;
        bool existed = false;
        mutex_ = platform::NamedMutex::Create(Generic::mutexRandomName, existed);
    }
    ~SimDirectory() {
        platform::SetCurrentDirectory(previous_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path Disc() const { return root_ / "disc"; }

private:
    fs::path root_;
    std::string previous_;
    std::unique_ptr<platform::NamedMutex> mutex_;
};

// The radio on its 100 ms ticks; `Until` ticks on schedule until the condition holds.
class TickingRadio {
public:
    explicit TickingRadio(const fs::path& disc) {
        Settings::ResetToInitialValues();
        Settings::fastLoadCD = true;
        Settings::startupModeIndex = 0;  // the CD changer
        CD* cd = new CD();
        cd->useType = CD::kDirectory;
        std::string path = disc.string();
        cd->directory.assign(path.begin(), path.end());
        Settings::CDs.push_back(cd);
        radio_ = std::make_unique<Radio>();
        Generic::radio = radio_.get();
        next_ = Clock::now();
    }
    ~TickingRadio() {
        Generic::radio = nullptr;
        radio_.reset();
        delete Generic::process;
        Generic::process = nullptr;
        Settings::ResetToInitialValues();
    }
    // Sleeps to the next tick and runs it; the time the tick began.
    Clock::time_point Tick() {
        std::this_thread::sleep_until(next_);
        const auto began = Clock::now();
        radio_->TimerTick();
        lastTickMs_ = Milliseconds(Clock::now() - began).count();
        next_ = began + kTick;  // as the timer: a late tick delays the next, none catch up
        return began;
    }
    template <typename Condition>
    bool Until(Condition holds, std::chrono::seconds limit) {
        const auto end = Clock::now() + limit;
        while (!holds()) {
            if (Clock::now() > end) return false;
            Tick();
        }
        return true;
    }
    Clock::time_point NextTick() const { return next_; }
    double LastTickMs() const { return lastTickMs_; }
    Radio& Get() { return *radio_; }

private:
    std::unique_ptr<Radio> radio_;
    Clock::time_point next_;
    double lastTickMs_ = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_NextTrackKeyToAudible(benchmark::State& state) {
    SimDirectory sim;
    MonitorListener listener("radio", 10);
    if (!listener.WaitUntilRecording(std::chrono::seconds(20))) {
        state.SkipWithError("nothing recorded from radio.monitor (run under with-audio.sh)");
        return;
    }
    TickingRadio radio(sim.Disc());
    listener.Arm(TrackHz(1), Clock::now());
    if (!radio.Until([&] { return listener.Heard(); }, std::chrono::seconds(30))) {
        state.SkipWithError("the first track was not heard");
        return;
    }
    std::vector<double> totals, waits, afterTick, loadTicks;
    int track = 1;
    for (auto _ : state) {
        // Some steady playing first, then the press at its moment within a tick.
        for (int i = 0; i < 5; ++i) radio.Tick();
        const double share = (static_cast<double>(totals.size()) + 0.5) / kRuns;
        const auto pressAt =
            radio.NextTick() - kTick + std::chrono::duration_cast<Clock::duration>(kTick * share);
        std::this_thread::sleep_until(pressAt);
        ++track;
        const auto pressed = Clock::now();
        listener.Arm(TrackHz(track), pressed);
        radio.Get().GetInputSource(0)->SendKey(Key::Num6);
        const auto tookKey = radio.Tick();
        radio.Tick();  // loads the new track
        loadTicks.push_back(radio.LastTickMs());
        if (!radio.Until([&] { return listener.Heard(); }, std::chrono::seconds(10))) {
            state.SkipWithError("the next track was not heard");
            return;
        }
        const double total = Milliseconds(listener.HeardAt() - pressed).count();
        totals.push_back(total);
        waits.push_back(Milliseconds(tookKey - pressed).count());
        afterTick.push_back(Milliseconds(listener.HeardAt() - tookKey).count());
        state.SetIterationTime(total / 1000);
    }
    state.counters["median_ms"] = Median(totals);
    state.counters["min_ms"] = *std::min_element(totals.begin(), totals.end());
    state.counters["max_ms"] = *std::max_element(totals.begin(), totals.end());
    state.counters["wait_for_tick_ms"] = Median(waits);
    state.counters["tick_to_heard_ms"] = Median(afterTick);
    state.counters["load_tick_ms"] = Median(loadTicks);
    state.counters["recorder_delay_ms"] = listener.LatestDeliveryMs();
}
BENCHMARK(BM_NextTrackKeyToAudible)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

}  // namespace

BENCHMARK_MAIN();
