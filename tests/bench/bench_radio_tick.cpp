// One radio tick while the CD changer plays a demo track (the changer's player polling, the
// radio's own queries, the panel's lights and its crash check), beside the round trip of one
// query through the player and one raw round trip of a line through two pipes between two
// processes, the floor of any question to another process.
// Run under scripts/with-audio.sh after a build (it uses build/sim's player and demo discs).
//
// The benchmark, the player and the echo child all run on the one processor the benchmark
// starts on. Across processors a wake-up costs what the machine makes it cost: on a virtual
// machine a sleeping processor takes tens of microseconds to wake, for either pair of
// processes at random, and that would be the whole figure. On one processor each round trip
// is the two processes' own work and two switches between them, the same for all.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SpreadFigures.h"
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

// A child that answers every line with one reply line as long as the player's status line: the
// plainest question and answer between two processes, one line each way over two pipes made
// as the player's are, with blocking reads and no time-out (the floor, not a client).
class EchoChild {
public:
    static constexpr char kQuestion[] = "get_status\n";
    static constexpr char kReply[] = "3 4 1 0 0 0 1234 12000 0 100\n";

    EchoChild() {
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0) return;
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            Serve(toChild[0], fromChild[1]);
        }
        close(toChild[0]);
        close(fromChild[1]);
        toChild_ = toChild[1];
        fromChild_ = fromChild[0];
    }
    ~EchoChild() {
        if (toChild_ >= 0) close(toChild_);
        if (fromChild_ >= 0) close(fromChild_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool Started() const { return pid_ > 0; }
    bool RoundTrip() {
        if (write(toChild_, kQuestion, sizeof kQuestion - 1) != sizeof kQuestion - 1) return false;
        char reply[64];
        for (ssize_t n; (n = read(fromChild_, reply, sizeof reply)) > 0;)
            if (reply[n - 1] == '\n') return true;
        return false;
    }

private:
    [[noreturn]] static void Serve(int in, int out) {
        char buffer[64];
        for (ssize_t got; (got = read(in, buffer, sizeof buffer)) > 0;) {
            if (buffer[got - 1] != '\n') continue;
            if (write(out, kReply, sizeof kReply - 1) != sizeof kReply - 1) break;
        }
        _exit(0);
    }

    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
};

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 20;
constexpr int kCallsPerRound = 1000;

// Times each call alone; the median of a round's calls, in microseconds.
class RoundTimes {
public:
    template <typename Call>
    void Time(Call&& call) {
        const auto start = Clock::now();
        call();
        micros_.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    double TakeMedian() {
        const double median = Median(std::move(micros_));
        micros_.clear();
        return median;
    }

private:
    std::vector<double> micros_;
};

void ReportRounds(benchmark::State& state, const std::string& name,
                  const std::vector<double>& values) {
    state.counters[name + "_min"] = *std::min_element(values.begin(), values.end());
    state.counters[name + "_median"] = Median(values);
    state.counters[name + "_max"] = *std::max_element(values.begin(), values.end());
}

// A playing tick (as the plugin's timer runs it: the tick, then the playing flag for the
// simulator), the tick's own question to the player alone ("get_status" and its reply read),
// a one-value query and a raw round trip, taken in turns call by call so that all of them meet
// the same load on a shared machine. Each round's figure is the median of its calls; the
// counters give the minimum, median and maximum over the rounds, in microseconds, and of each
// round's tick and query against its raw round trip. The tick less its question is the radio's
// own work (the modes, the panel, the radio logic, the crash check).
void BM_PlayingTickAgainstRawRoundTrip(benchmark::State& state) {
    // Before the player and the echo child start: they inherit it.
    cpu_set_t here;
    CPU_ZERO(&here);
    CPU_SET(sched_getcpu(), &here);
    if (sched_setaffinity(0, sizeof here, &here) != 0)
        return state.SkipWithError("could not keep to one processor");
    Radio* radio = Playing().Get();
    if (!radio || !Generic::process)
        return state.SkipWithError("the demo disc did not start playing");
    EchoChild echo;
    if (!echo.Started()) return state.SkipWithError("the echo child did not start");
    std::vector<double> tick, status, query, raw, tickPerRaw, queryPerRaw;
    const std::uint64_t linesBefore = Generic::process->GetLinesWritten();
    bool echoed = true;
    RoundTimes tickTimes, statusTimes, queryTimes, rawTimes;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int call = 0; call < kCallsPerRound; ++call) {
                tickTimes.Time([&] {
                    radio->TimerTick();
                    benchmark::DoNotOptimize(radio->IsPlaying());
                });
                statusTimes.Time([&] { benchmark::DoNotOptimize(Generic::process->Refresh()); });
                Generic::process->Forget();
                queryTimes.Time([&] { benchmark::DoNotOptimize(Generic::process->GetState()); });
                rawTimes.Time([&] { echoed = echo.RoundTrip() && echoed; });
            }
            tick.push_back(tickTimes.TakeMedian());
            status.push_back(statusTimes.TakeMedian());
            query.push_back(queryTimes.TakeMedian());
            raw.push_back(rawTimes.TakeMedian());
            tickPerRaw.push_back(tick.back() / raw.back());
            queryPerRaw.push_back(query.back() / raw.back());
        }
    }
    if (!echoed) return state.SkipWithError("the echo child stopped answering");
    if (!radio->IsPlaying()) return state.SkipWithError("the disc stopped playing");
    ReportRounds(state, "tick_us", tick);
    ReportRounds(state, "status_us", status);
    ReportRounds(state, "query_us", query);
    ReportRounds(state, "raw_us", raw);
    ReportRounds(state, "tick_per_raw", tickPerRaw);
    ReportRounds(state, "query_per_raw", queryPerRaw);
    // The calls between the ticks send one line each.
    const double calls = double(kRounds) * kCallsPerRound;
    state.counters["lines_per_tick"] =
        double(Generic::process->GetLinesWritten() - linesBefore) / calls - 2;
}
BENCHMARK(BM_PlayingTickAgainstRawRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
