// The internet radio against stations on 127.0.0.1, in one run:
// - a station key to the new station's tone heard on the null sink, with the radio ticking as
//   the plugin's timer makes it (TickingRadio.h), beside the player alone loading and playing
//   the same streams; the runs' median, minimum and maximum as counters, and "hold_ms", the
//   longest any tick kept the caller's thread;
// - the content-type test of a stream (time, and the bytes that reached this side) beside a
//   bare TCP connect to the same server.
// Needs the private PulseAudio server (scripts/with-audio.sh, as scripts/bench.sh runs it).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "MonitorListener.h"
#include "SpreadFigures.h"
#include "TickingRadio.h"
#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/Utf8Text.h"
#include "netradio/InternetRadio.h"
#include "netradio/URITest.h"
#include "platform/fs.h"
#include "platform/http.h"
#include "platform/named_mutex.h"
#include "radio/Radio.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Index is the station number mod 4. Url(1)…Url(3) serve 660, 880 and 1100 Hz, and Url(4), the
// fourth --station, serves 440 Hz at index 0.
const double kTones[] = {440, 660, 880, 1100};  // station 0 (the fourth stream), 1, 2, 3

// Station servers (tools/stream_server.py) and a simulator directory with the real player.
struct Setup {
    // A random temporary directory, removed with everything in it by the destructor.
    fs::path root;
    // Pipe from the shell that starts the server in the background; its only output is the pid
    // printed by echo $!.
    FILE* server = nullptr;
    // Stays 0 until the port file holds a number, and stays 0 if it never does within the wait.
    int port = 0;
    SinkKeepAlive keepAlive;  // the recording's clock needs the sink to run between stations
    std::unique_ptr<platform::NamedMutex> mutex;  // the plugin's, which the player follows

    Setup() {
        std::random_device random;
        root = fs::temp_directory_path() / ("wavory_bench_radio_" + std::to_string(random()));
        fs::path player = root / "plugins/wavory_files/player/wavoryplayer";
        fs::create_directories(player.parent_path());
        fs::create_symlink(
            fs::path(WAVORY_BUILD_DIR) / "sim/plugins/wavory_files/player/wavoryplayer", player);
        platform::SetCurrentDirectory(root.string());
        LoggerInitAt((root / "wavory.log").string());
        // Set before Create so that the mutex gets this run's random name.
        Generic::mutexRandomName = "wbn" + std::to_string(random());
        // Filled in by Create and not read afterwards.
        bool existed = false;
        mutex = platform::NamedMutex::Create(Generic::mutexRandomName, existed);
        const std::string portFile = (root / "port").string();
        // With --port 0 the server picks its own port and writes it to portFile. stderr is
        // dropped, and & plus echo $! hand the background pid to the pipe.
        const std::string command =
            "python3 " WAVORY_SOURCE_DIR "/tools/stream_server.py --port 0 --port-file " +
            portFile + " --station 660:One --station 880:Two --station 1100:Three" +
            " --station 440:Zero 2>/dev/null & echo $!";
        server = popen(command.c_str(), "r");
        // Polls up to 200 × 50 ms = 10 s and stops as soon as a number is read.
        for (int i = 0; i < 200 && !port; ++i) {
            std::ifstream in(portFile);
            if (!(in >> port)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Only stations 1 to 3 go into the playlist as S1 to S3. Station 4 is reached as the zero
        // channel that BM_StationKeyToAudible puts into Settings.
        std::ofstream list(root / "plugins/wavory_files/radiostations.m3u");
        list << "#EXTM3U\n";
        for (int i = 1; i <= 3; ++i) list << "#EXTINF:-1,S" << i << "\n" << Url(i) << "\n";
    }
    ~Setup() {
        int pid = 0;
        // SIGTERM goes only to a positive pid that was read back from the pipe; pclose then closes
        // the shell's pipe.
        if (server && std::fscanf(server, "%d", &pid) == 1 && pid > 0) kill(pid, SIGTERM);
        if (server) pclose(server);
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(root, ignored);
    }
    std::string Url(int station) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/station" + std::to_string(station);
    }
};

// One Setup per process, built on the first call and destroyed at exit.
Setup& Stations() {
    static Setup setup;
    return setup;
}

void StartPlayer() {
    Generic::process = new libVLCProcess(true);
    const std::string player =
        (Stations().root / "plugins/wavory_files/player/wavoryplayer").string();
    Generic::process->Spawn(std::wstring(player.begin(), player.end()));
}

// Deletes whatever Generic::process holds. It is also called after BM_StationKeyToAudible, which
// never calls StartPlayer.
void StopPlayer() {
    delete Generic::process;
    Generic::process = nullptr;
}

// The next-station key (Num6) on the radio with the internet radio as its only mode, pressed
// at spread moments between two timer ticks.
void BM_StationKeyToAudible(benchmark::State& state) {
    // Builds the servers, directory and playlist before Settings are reset and filled.
    Stations();
    Settings::ResetToInitialValues();
    // The zero channel is Url(4), the 440 Hz stream.
    Settings::intRadioZeroChannelExtractedLink = DecodeUtf8Lenient(Stations().Url(4));
    // The radio starts on station 1, which is why the first tone armed below is kTones[1], 660 Hz.
    Settings::intRadioLatestStationNo = 1;
    Settings::startupModeIndex = 0;
    {
        MonitorListener listener;
        listener.Arm(kTones[1], Clock::now());
        InternetRadio* internetRadio = nullptr;
        // The factory makes the internet radio the only mode and keeps its pointer, so the loop
        // can read the current station.
        Radio radio([&] {
            internetRadio = new InternetRadio();
            return std::vector<RazorOraeClass*>{internetRadio};
        });
        // Points at this stack object; it is cleared at the end of the block, before radio is
        // destroyed.
        Generic::radio = &radio;
        TickingRadio ticking(radio);
        // Ticks for up to 20 s until the first station is heard, before any run is timed.
        if (!ticking.Until([&] { return listener.Heard(); }, std::chrono::seconds(20)))
            state.SkipWithError("the first station was not heard");
        std::vector<double> totals;
        double holdMs = 0;
        int eventNumber = 0;
        for (auto _ : state) {
            for (int i = 0; i < 5; ++i) ticking.Tick();
            // share is (n + 0.5) / 8 after n heard runs: 0.0625, 0.1875, …, 0.9375. With 100 ms
            // between ticks, the eight presses spread evenly between two ticks; the first lands
            // 6.25 ms after the last tick.
            const double share = (static_cast<double>(totals.size()) + 0.5) / 8;
            std::this_thread::sleep_until(ticking.NextTick() - std::chrono::milliseconds(100) +
                                          std::chrono::microseconds(int(100000 * share)));
            // Station numbers wrap from 3 to 0, the zero channel. For example, current 3 gives
            // next 0, so the listener waits for 440 Hz.
            const int next = (internetRadio->GetCurrentStation() + 1) % 4;
            const auto pressed = Clock::now();
            listener.Arm(kTones[next], pressed);
            radio.GetInputSource(0)->SetKeyPressed(Key::Num6);
            // eventNumber grows by one with each press, so no two presses carry the same number.
            radio.GetInputSource(0)->SetKeyEventRandom(++eventNumber);
            const bool heard = ticking.Until(
                [&] {
                    // The longest single tick seen while waiting, kept as a maximum across all
                    // runs.
                    holdMs = std::max(holdMs, ticking.LastTickMs());
                    return listener.Heard();
                },
                std::chrono::seconds(20));
            // The break leaves the loop, so totals holds only runs that were heard.
            if (!heard) {
                state.SkipWithError("the new station was not heard");
                break;
            }
            // Measured from just before the key to the moment the tone was heard; SetIterationTime
            // takes seconds, hence the division by 1000.
            totals.push_back(
                std::chrono::duration<double, std::milli>(listener.HeardAt() - pressed).count());
            state.SetIterationTime(totals.back() / 1000);
        }
        ReportSpread(state, totals);
        state.counters["hold_ms"] = holdMs;
        Generic::radio = nullptr;
    }
    StopPlayer();
    Settings::ResetToInitialValues();
}
BENCHMARK(BM_StationKeyToAudible)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

void BM_PlayerAloneToAudible(benchmark::State& state) {
    Stations();
    StartPlayer();
    std::vector<double> totals;
    {
        MonitorListener listener;
        int station = 1;
        for (auto _ : state) {
            // station runs 2, 3, 4, 1, 2, …, and station % 4 picks its tone: 880, 1100, 440, 660
            // Hz.
            station = station % 4 + 1;
            const auto start = Clock::now();
            listener.Arm(kTones[station % 4], start);
            // Stopping first means each run loads into a stopped player.
            Generic::process->Stop();
            Generic::process->LoadPath(Stations().Url(station));
            Generic::process->Play();
            const auto end = start + std::chrono::seconds(20);
            // Polls every 1 ms for up to 20 s.
            while (!listener.Heard() && Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!listener.Heard()) {
                state.SkipWithError("the stream was not heard");
                break;
            }
            totals.push_back(
                std::chrono::duration<double, std::milli>(listener.HeardAt() - start).count());
            state.SetIterationTime(totals.back() / 1000);
        }
        // Stops playback while the listener still exists, before the block ends.
        Generic::process->Stop();
    }
    StopPlayer();
    ReportSpread(state, totals);
}
BENCHMARK(BM_PlayerAloneToAudible)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

// An endless stream served in-process, so the test's cost is all on the client's side.
loopback::Server& StreamServer() {
    // For each request the handler sends headers, then 16 KiB chunks until a Write fails, then
    // returns. The server never ends the body on its own.
    static loopback::Server server([](loopback::Connection& c) {
        while (!c.ReadRequest().empty()) {
            if (!c.Write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Bench\r\n\r\n"))
                return;
            // 16 << 10 is 16,384 bytes.
            const std::string chunk(16 << 10, 'a');
            while (c.Write(chunk)) {
            }
            return;
        }
    });
    return server;
}

void BM_ContentTypeTest(benchmark::State& state) {
    const std::wstring url = DecodeUtf8Lenient(StreamServer().Url("/live"));
    for (auto _ : state) {
        // A 3000 ms limit with GET; any result other than kUriAnswered marks the run as failed.
        const auto test = Generic::GetURIContentType(url, 3000, L"GET");
        if (test.result != Generic::kUriAnswered) state.SkipWithError("the test failed");
    }
    // bytes_read comes from this one extra request with readBody off, not from the timed
    // GetURIContentType calls.
    platform::HttpRequest same;
    same.url = StreamServer().Url("/live");
    same.timeoutMs = 3000;
    same.readBody = false;
    state.counters["bytes_read"] = static_cast<double>(platform::HttpPerform(same).bytesReceived);
}
BENCHMARK(BM_ContentTypeTest)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A listener that takes each connection and closes it at once: a connect costs only itself.
class AcceptAndClose {
public:
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back; the
    // backlog is 1024.
    AcceptAndClose() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 1024);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // stop_ is checked only between accepts. The destructor sets it, then shuts the socket
        // down to wake a blocked accept, so the join can return.
        thread_ = std::thread([this] {
            while (!stop_) {
                const int fd = accept(listener_, nullptr, nullptr);
                if (fd >= 0) close(fd);
            }
        });
    }
    ~AcceptAndClose() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        return address;
    }
    int Port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_BareTcpConnect(benchmark::State& state) {
    AcceptAndClose server;
    const sockaddr_in address = AcceptAndClose::Loopback(server.Port());
    for (auto _ : state) {
        // Each iteration creates, connects and closes its own socket, and closes it even when
        // connect fails.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            state.SkipWithError("connect");
        close(fd);
    }
}
BENCHMARK(BM_BareTcpConnect)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
