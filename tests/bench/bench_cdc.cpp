// The disc loader's media check of a folder of 200 generated files against libVLC parsing the
// same files in this process, and the time from the next-track key to the next track playing.
#include <benchmark/benchmark.h>
#include <vlc/vlc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "ParseWait.h"
#include "ToneFile.h"
#include "backend/libVLCProcess.h"
#include "config/HWNDWrapper.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/CDC.h"
#include "media/CDCPlaylistLoaderThread.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 200;

// A simulator directory (the current directory from here on) with the real player and a disc
// folder of 200 files.
const fs::path& SimDir() {
    static const fs::path dir = [] {
        std::random_device random;
        fs::path root =
            fs::temp_directory_path() / ("wavory_bench_cdc_" + std::to_string(random()));
        fs::path player = root / "plugins/wavory_files/player/wavoryplayer";
        fs::create_directories(player.parent_path());
        fs::create_symlink(
            fs::path(WAVORY_BUILD_DIR) / "sim/plugins/wavory_files/player/wavoryplayer", player);
        fs::create_directories(root / "disc");
        for (int i = 0; i < kFiles; ++i)
            WriteTone(root / "disc" / ("track" + std::to_string(1000 + i) + ".wav"), 2, 300 + i);
        platform::SetCurrentDirectory(root.string());
        LoggerInitAt((root / "wavory.log").string());
        return root;
    }();
    return dir;
}

std::wstring Wide(const fs::path& path) {
    std::string text = path.string();
    return {text.begin(), text.end()};
}

class Sink : public CDCEventSink {
public:
    void RaiseEvents(std::uint32_t bits) override { events.fetch_or(bits); }
    std::atomic<std::uint32_t> events{0};
};

void BM_CheckedDirectoryLoad(benchmark::State& state) {
    CD cd;
    cd.useType = CD::kDirectory;
    cd.directory = Wide(SimDir() / "disc");
    Settings::fastLoadCD = false;
    Sink sink;
    CDCPlaylistLoaderThread loader(&sink);
    for (auto _ : state) {
        loader.SetCD(&cd);
        loader.Launch();
        loader.Join();
        if (loader.GetResult().Count() != kFiles) state.SkipWithError("files rejected");
    }
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_CheckedDirectoryLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the check asks of every file, done by libVLC in this process: parse, length, streams.
int ParseAll(libvlc_instance_t* vlc) {
    int accepted = 0;
    for (const auto& entry : platform::ListDirectory((SimDir() / "disc").string())) {
        std::string path = (SimDir() / "disc" / entry.name).string();
        libvlc_media_t* media = libvlc_media_new_path(vlc, path.c_str());
        ParseWait wait;
        libvlc_event_attach(libvlc_media_event_manager(media), libvlc_MediaParsedChanged,
                            &ParseWait::OnParsed, &wait);
        libvlc_media_parse_with_options(media, libvlc_media_parse_local, 7000);
        {
            std::unique_lock guard(wait.lock);
            wait.done.wait_for(guard, std::chrono::seconds(7), [&] { return wait.parsed; });
        }
        libvlc_media_track_t** tracks = nullptr;
        unsigned count = libvlc_media_tracks_get(media, &tracks);
        bool audio = false;
        for (unsigned i = 0; i < count; ++i) audio |= tracks[i]->i_type == libvlc_track_audio;
        libvlc_media_tracks_release(tracks, count);
        if (libvlc_media_get_parsed_status(media) == libvlc_media_parsed_status_done &&
            libvlc_media_get_duration(media) > 0 && audio)
            ++accepted;
        libvlc_event_detach(libvlc_media_event_manager(media), libvlc_MediaParsedChanged,
                            &ParseWait::OnParsed, &wait);
        libvlc_media_release(media);
    }
    return accepted;
}

void BM_InProcessParse(benchmark::State& state) {
    SimDir();
    const char* args[] = {"--no-video", "--quiet"};
    for (auto _ : state) {
        // A fresh instance per run, as each load starts a fresh player.
        libvlc_instance_t* vlc = libvlc_new(2, args);
        if (ParseAll(vlc) != kFiles) state.SkipWithError("files rejected");
        libvlc_release(vlc);
    }
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_InProcessParse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Next-track key to the new track's clock running in the player, at the radio's 100 ms ticks.
// Needs an audio output (scripts/with-audio.sh), as the player then plays in real time.
void BM_NextTrackKeyToPlaying(benchmark::State& state) {
    SimDir();
    HWNDWrapper::RegisterWindowClass();
    Settings::ResetToInitialValues();
    Settings::fastLoadCD = true;
    CD* cd = new CD();
    cd->useType = CD::kDirectory;
    cd->directory = Wide(SimDir() / "disc");
    Settings::CDs.push_back(cd);
    Generic::process = new libVLCProcess(true);
    Generic::process->Spawn(Wide(SimDir() / "plugins/wavory_files/player/wavoryplayer"));
    {
        CDC cdc;
        cdc.OnSelectMode();
        auto tick = [&] {
            cdc.OnTimerTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        };
        while (cdc.IsLoading() || cdc.GetTimeMs() <= 0) tick();
        for (auto _ : state) {
            int track = cdc.GetTrackNumber();
            cdc.HandleKeyAndInput(Key::Num6);
            while (cdc.GetTrackNumber() == track || (cdc.GetEvents() & CDC::StartTrack)) tick();
            do tick();
            while (Generic::process->GetState() != PlayerState::Playing ||
                   Generic::process->GetTime() <= 0);
        }
    }
    delete Generic::process;
    Generic::process = nullptr;
    Settings::ResetToInitialValues();
}
BENCHMARK(BM_NextTrackKeyToPlaying)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
