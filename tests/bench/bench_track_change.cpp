// A key to the sound it brings, through the radio core, the CD changer and the real player,
// with the radio ticking as the plugin's timer makes it (TickingRadio.h: a key starts a tick at
// once, the player's pending requests are asked about every 10 ms), beside the player alone
// loading and playing the same files.
//
// Method. A disc of tone files, each track at its own frequency and neighbours far apart,
// plays on the private PulseAudio server's null sink "radio". A listener (MonitorListener.h)
// records the sink's monitor for the whole run and dates every recorded sample on the steady
// clock by the monitor's own sample clock, so the recorder's latency is not part of the
// figures (its times may come out up to 10 ms early, see there). Each run presses its key (as
// the vehicle script does: a key code and a new event number in key source 0; the media key as
// the simulator's frame sees it) at a chosen moment between two timer ticks, the runs spread
// evenly over the 100 ms between them, and times from the press to the first sample of the
// wanted tone in the recording.
//
// Figures (milliseconds): each run's time as the benchmark's time (their mean), and as
// counters the median, minimum and maximum of the runs. The player alone adds the median of
// its two parts: "open_ms" (load and play sent to libVLC reporting it playing: opening the
// file and starting the decoder and the output) and "playing_to_heard_ms" (the first decoded
// samples through the sound server to the sink). The radio's figures add "hold_ms", the longest
// any tick kept the caller's thread; "recorder_delay_ms" is the largest delay of the recorder's
// reads. The media key resumes a paused track whose next samples are already decoded and wait
// in the sound server: its figure is the key's way through the radio and the player to the
// sound server's resume, and may read up to 10 ms early as every figure here.
// Run under scripts/with-audio.sh (scripts/bench.sh does) after a build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "MonitorListener.h"
#include "SpreadFigures.h"
#include "TickingRadio.h"
#include "ToneFile.h"
#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/CD.h"
#include "media/MediaURI.h"
#include "platform/fs.h"
#include "platform/keyboard.h"
#include "platform/named_mutex.h"
#include "radio/KeyInput.h"
#include "radio/Radio.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;
constexpr auto kTick = std::chrono::milliseconds(Radio::kTickMs);
constexpr int kTracks = 12;
constexpr int kRuns = 10;

// Odd tracks low, even tracks high: the tone after a change is always far from the one before.
double TrackHz(int track) { return (track % 2 ? 600 : 1500) + 20 * track; }
std::string TrackName(int track) { return "track" + std::to_string(10 + track) + ".wav"; }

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
            WriteTone(root_ / "disc" / TrackName(track), 12, static_cast<int>(TrackHz(track)));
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
    fs::path Player() const { return root_ / "plugins/wavory_files/player/wavoryplayer"; }

private:
    fs::path root_;
    std::string previous_;
    std::unique_ptr<platform::NamedMutex> mutex_;
};

// The directory and the listener, shared by every benchmark of the run.
struct Bench {
    SimDirectory sim;
    SinkKeepAlive keepAlive;
    MonitorListener listener{"radio", 10};
    bool recording = listener.WaitUntilRecording(std::chrono::seconds(20));
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

// The player alone: stop, load and play of each file, as the changer sends them.
void BM_PlayerAloneLoadAndPlay(benchmark::State& state) {
    Bench& bench = Shared();
    if (!bench.recording) return state.SkipWithError("nothing recorded (run under with-audio.sh)");
    libVLCProcess player(true);
    const std::string path = bench.sim.Player().string();
    if (!player.Spawn(std::wstring(path.begin(), path.end())))
        return state.SkipWithError("the player did not start");
    std::vector<double> totals, opens, afterOpen;
    int track = 1;
    for (auto _ : state) {
        track = track % kTracks + 1;
        const std::string uri = *ToAbsoluteURI((bench.sim.Disc() / TrackName(track)).wstring());
        const auto start = Clock::now();
        bench.listener.Arm(TrackHz(track), start);
        player.Stop();
        player.LoadPath(uri);
        player.Play();
        while (player.GetState() != PlayerState::Playing && Clock::now() - start < kTick * 50)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto playing = Clock::now();
        while (!bench.listener.Heard() && Clock::now() - start < kTick * 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!bench.listener.Heard()) return state.SkipWithError("the track was not heard");
        totals.push_back(Milliseconds(bench.listener.HeardAt() - start).count());
        opens.push_back(Milliseconds(playing - start).count());
        afterOpen.push_back(Milliseconds(bench.listener.HeardAt() - playing).count());
        state.SetIterationTime(totals.back() / 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // some steady playing
    }
    player.Stop();
    ReportSpread(state, totals);
    state.counters["open_ms"] = Median(opens);
    state.counters["playing_to_heard_ms"] = Median(afterOpen);
    state.counters["recorder_delay_ms"] = bench.listener.LatestDeliveryMs();
}
BENCHMARK(BM_PlayerAloneLoadAndPlay)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

// The radio with the changer playing the tone disc, and the vehicle's keys.
class RadioBench {
public:
    explicit RadioBench(const fs::path& disc) {
        Settings::ResetToInitialValues();
        Settings::fastLoadCD = true;
        Settings::enablePlayPauseKey = true;
        Settings::startupModeIndex = 0;  // the CD changer
        CD* cd = new CD();
        cd->useType = CD::kDirectory;
        std::string path = disc.string();
        cd->directory.assign(path.begin(), path.end());
        Settings::CDs.push_back(cd);
        radio_ = std::make_unique<Radio>();
        Generic::radio = radio_.get();
        ticking_ = std::make_unique<TickingRadio>(*radio_);
    }
    ~RadioBench() {
        ticking_.reset();
        Generic::radio = nullptr;
        radio_.reset();
        delete Generic::process;
        Generic::process = nullptr;
        Settings::ResetToInitialValues();
    }
    TickingRadio& Ticking() { return *ticking_; }
    // As the simulator's variables 40 and 41 bring it.
    void Press(KeyCode key) {
        KeyInputSource* keys = radio_->GetInputSource(0);
        keys->SetKeyPressed(key);
        keys->SetKeyEventRandom(++eventNumber_);
    }
    // As the plugin sees the media key at the simulator's next frame.
    void PressMediaKey() {
        platform::InjectKeyPress(platform::VK_MEDIA_PLAY_PAUSE);
        radio_->PollMediaKey();
    }
    int track = 1;

private:
    std::unique_ptr<Radio> radio_;
    std::unique_ptr<TickingRadio> ticking_;
    int eventNumber_ = 0;
};

RadioBench* Playing(benchmark::State& state) {
    Bench& bench = Shared();
    if (!bench.recording) {
        state.SkipWithError("nothing recorded from radio.monitor (run under with-audio.sh)");
        return nullptr;
    }
    static RadioBench radio(bench.sim.Disc());
    static bool started = [&] {
        bench.listener.Arm(TrackHz(1), Clock::now());
        return radio.Ticking().Until([&] { return bench.listener.Heard(); },
                                     std::chrono::seconds(30));
    }();
    if (!started) state.SkipWithError("the first track was not heard");
    return started ? &radio : nullptr;
}

// Presses at a spread moment between two timer ticks (the radio playing steadily), ticks
// until the tone is heard and returns the time from the press; -1 when it was not heard.
double PressAndListen(RadioBench& radio, int run, double hz, const std::function<void()>& press,
                      double& holdMs) {
    MonitorListener& listener = Shared().listener;
    TickingRadio& ticking = radio.Ticking();
    for (int i = 0; i < 5; ++i) ticking.Tick();
    const double share = (run + 0.5) / kRuns;
    std::this_thread::sleep_until(ticking.NextTick() - kTick +
                                  std::chrono::duration_cast<Clock::duration>(kTick * share));
    const auto pressed = Clock::now();
    listener.Arm(hz, pressed);
    press();
    const bool heard = ticking.Until(
        [&] {
            holdMs = std::max(holdMs, ticking.LastTickMs());
            return listener.Heard();
        },
        std::chrono::seconds(10));
    return heard ? Milliseconds(listener.HeardAt() - pressed).count() : -1;
}

void RunPresses(benchmark::State& state, RadioBench& radio,
                const std::function<double(int run, double& holdMs)>& once) {
    std::vector<double> totals;
    double holdMs = 0;
    for (auto _ : state) {
        const double total = once(static_cast<int>(totals.size()), holdMs);
        if (total < 0) return state.SkipWithError("the tone was not heard");
        totals.push_back(total);
        state.SetIterationTime(total / 1000);
    }
    ReportSpread(state, totals);
    state.counters["hold_ms"] = holdMs;
    state.counters["recorder_delay_ms"] = Shared().listener.LatestDeliveryMs();
}

int NextTrack(int track) { return track % kTracks + 1; }  // always the other tone family

void BM_NextTrackKeyToAudible(benchmark::State& state) {
    RadioBench* radio = Playing(state);
    if (!radio) return;
    RunPresses(state, *radio, [&](int run, double& holdMs) {
        radio->track = NextTrack(radio->track);
        return PressAndListen(
            *radio, run, TrackHz(radio->track), [&] { radio->Press(Key::Num6); }, holdMs);
    });
}
BENCHMARK(BM_NextTrackKeyToAudible)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

// Enter, the digits of the track, Enter: timed from the last Enter.
void BM_TypedTrackNumberToAudible(benchmark::State& state) {
    RadioBench* radio = Playing(state);
    if (!radio) return;
    RunPresses(state, *radio, [&](int run, double& holdMs) {
        radio->track = NextTrack(radio->track);
        TickingRadio& ticking = radio->Ticking();
        radio->Press(Key::Enter);
        ticking.Tick();
        for (char digit : std::to_string(radio->track)) {
            radio->Press(digit - '0');
            ticking.Tick();
        }
        return PressAndListen(
            *radio, run, TrackHz(radio->track), [&] { radio->Press(Key::Enter); }, holdMs);
    });
}
BENCHMARK(BM_TypedTrackNumberToAudible)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

// The media key on a paused track: timed from the press that resumes it.
void BM_MediaKeyToAudible(benchmark::State& state) {
    RadioBench* radio = Playing(state);
    if (!radio) return;
    RunPresses(state, *radio, [&](int run, double& holdMs) {
        TickingRadio& ticking = radio->Ticking();
        radio->PressMediaKey();
        if (!ticking.Until([&] { return ticking.Get().GetPlayerState() == PlayerState::Paused; },
                           std::chrono::seconds(5)))
            return -1.0;
        return PressAndListen(
            *radio, run, TrackHz(radio->track), [&] { radio->PressMediaKey(); }, holdMs);
    });
}
BENCHMARK(BM_MediaKeyToAudible)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRuns);

}  // namespace

BENCHMARK_MAIN();
