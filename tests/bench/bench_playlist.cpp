// A station list of 100,000 entries, a tenth of them duplicates in another letter case:
// loading it, removing the duplicates and saving it, each alone and all three in a row.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "media/Playlist.h"
#include "media/Utf8Text.h"

namespace {

constexpr int kEntries = 100000;

// The folder is created once, on first use, under a name with a random number, and main removes it
// after every benchmark has run.
std::filesystem::path WorkDir() {
    static const std::filesystem::path dir = [] {
        std::random_device random;
        auto path = std::filesystem::temp_directory_path() /
                    ("wavory_bench_playlist_" + std::to_string(random()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

// Paths are built as narrow strings and decoded into the wide form that Playlist's load and save
// take.
std::wstring WorkFile(const char* name) { return DecodeUtf8Lenient((WorkDir() / name).string()); }

Playlist MakeStations() {
    Playlist list;
    list.isUTF8 = true;
    // With 100000 entries, 90000 are unique and the last 10000 repeat one of them.
    int unique = kEntries - kEntries / 10;
    for (int i = 0; i < kEntries; ++i) {
        // i * 7919 stays below 800 million, within int; for example i = 90001 gives (90001 * 7919)
        // % 90000 = 7919, so entry 90001 repeats station 7919.
        int n = i < unique ? i : (i * 7919) % unique;
        std::wstring uri = L"http://stream" + std::to_wstring(n) + L".example.org:8000/live/radio";
        // Only the first letter changes, so each repeat differs from its original in letter case
        // alone.
        if (i >= unique) uri[0] = L'H';
        list.Add(PlaylistItem{uri, L"Station \u00C4\u00D6 " + std::to_wstring(i), ""});
    }
    return list;
}

// The file is written once, on first use, so every load benchmark reads the same file and the
// writing is not timed.
const std::wstring& StationFile() {
    static const std::wstring path = [] {
        std::wstring file = WorkFile("stations.m3u");
        MakeStations().SaveM3U(file);
        return file;
    }();
    return path;
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        Playlist list;
        list.LoadM3U(StationFile());
        benchmark::DoNotOptimize(list.Count());
    }
}

void BM_MakeDistinct(benchmark::State& state) {
    Playlist stations = MakeStations();
    for (auto _ : state) {
        // The copy is left out of the timing, and each iteration removes duplicates from a fresh
        // list.
        state.PauseTiming();
        Playlist list = stations;
        state.ResumeTiming();
        list.MakeDistinct();
        benchmark::DoNotOptimize(list.Count());
    }
}

void BM_Save(benchmark::State& state) {
    Playlist stations = MakeStations();
    std::wstring out = WorkFile("saved.m3u");
    // Each iteration overwrites the same file.
    for (auto _ : state) stations.SaveM3U(out);
}

void BM_LoadDistinctSave(benchmark::State& state) {
    std::wstring out = WorkFile("saved.m3u");
    for (auto _ : state) {
        Playlist list;
        list.LoadM3U(StationFile());
        list.MakeDistinct();
        list.SaveM3U(out);
    }
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeDistinct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDistinctSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after Shutdown so no benchmark still uses the files.
    std::filesystem::remove_all(WorkDir());
    return 0;
}
