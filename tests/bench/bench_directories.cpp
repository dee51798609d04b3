// Station downloads against a loopback fake of the directory API: the download of 5,000
// stations (one request each) beside the same number of bare requests on one reused
// connection; the merge of 5,000 new stations into a list of 50,000; and the reading of a
// country list as large as the radio's own thread takes one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../netradio/directories/FakeDirectoryServer.h"
#include "netradio/platforms/DownloadStationsThread.h"
#include "netradio/platforms/RadioBrowserPlaylist.h"
#include "netradio/platforms/RadioDePlaylist.h"
#include "platform/http.h"

namespace {

using directorytest::FakeDirectoryServer;
using directorytest::FakeReply;

// Number of stations in the fake directory and of per-station routes; the request counters below
// add 2 for the country list and the station list. kListSize is only the size of the existing list
// in the merge.
constexpr int kStations = 5000;
constexpr int kListSize = 50000;

// Serves as both the route key in Server() and the request path in BareRequestsOnOneConnection, so
// both benchmarks ask for the same answer.
const char* const kStationsPath =
    "/info/v2/search/stationsbycountry?country=Austria&sorttype=STATION_NAME&sizeperpage=9999"
    "&pageindex=1";

// Route key and request path for one station; ids run from 1 to kStations.
std::string StationPath(int id) { return "/info/v2/search/station?station=" + std::to_string(id); }

// Built once on the first call and shared by both request benchmarks. It holds one country, one
// list of kStations matches, and one stream answer per station.
FakeDirectoryServer& Server() {
    static FakeDirectoryServer server = [] {
        FakeDirectoryServer::Routes routes;
        routes["/info/v2/search/getcountries"] = FakeReply(R"([{"systemEnglish":"Austria"}])");
        nlohmann::json matches = nlohmann::json::array();
        for (int id = 1; id <= kStations; ++id) {
            matches.push_back({{"stationType", "RADIO_STATION"},
                               {"name", {{"value", "Station " + std::to_string(id)}}},
                               {"id", id}});
            routes[StationPath(id)] =
                FakeReply(R"({"streamUrls":[{"streamStatus":"VALID","contentType":"audio/mpeg",)"
                          R"("bitRate":128,"streamUrl":"http://stream.test/)" +
                          std::to_string(id) + R"("}]})");
        }
        // The matches sit at categories[0].matches in the station list answer.
        routes[kStationsPath] =
            FakeReply(nlohmann::json{{"categories", {{{"matches", matches}}}}}.dump());
        return FakeDirectoryServer(routes);
    }();
    return server;
}

void DirectoryApiDownload(benchmark::State& state) {
    // SkipWithError returns void, so returning its call also leaves the benchmark.
    if (!Server().Started()) return state.SkipWithError("no fake server");
    for (auto _ : state) {
        // A new playlist object each iteration, so nothing carries over between runs. Index 0 is
        // the only country the fake lists.
        RadioDePlaylist platform(Server().Base(), false);
        platform.SetCountryIndex(0);
        Playlist stations = platform.Get();
        if (stations.Count() != kStations) return state.SkipWithError("stations missing");
    }
    // Each iteration makes 5,002 requests: the countries, the station list and one per station.
    state.counters["requests"] = kStations + 2;
}

// The same requests, answers read whole and nothing else done with them.
void BareRequestsOnOneConnection(benchmark::State& state) {
    if (!Server().Started()) return state.SkipWithError("no fake server");
    std::string base = Server().Base();
    // One client per iteration, reused for all 5,002 requests in it; only the url of the request
    // changes.
    for (auto _ : state) {
        platform::HttpClient client;
        platform::HttpRequest request;
        request.url = base + "/info/v2/search/getcountries";
        benchmark::DoNotOptimize(client.Perform(request));
        request.url = base + kStationsPath;
        benchmark::DoNotOptimize(client.Perform(request));
        for (int id = 1; id <= kStations; ++id) {
            request.url = base + StationPath(id);
            platform::HttpResponse response = client.Perform(request);
            // Only the station answers are checked for status 200; the first two are just kept
            // from being optimised away.
            if (response.status != 200) return state.SkipWithError("request failed");
        }
    }
    state.counters["requests"] = kStations + 2;
}

Playlist NumberedList(int count, const std::wstring& host) {
    Playlist list;
    for (int i = 0; i < count; ++i)
        list.Add(PlaylistItem{L"http://" + host + L"/live/" + std::to_wstring(i),
                              L"Station " + std::to_wstring(i), ""});
    return list;
}

// Every tenth new station is already in the list, in another letter case.
void MergeIntoLargeList(benchmark::State& state) {
    const Playlist list = NumberedList(kListSize, L"old.example.org");
    Playlist fresh = NumberedList(kStations, L"new.example.org");
    for (int i = 0; i < kStations; i += 10)
        fresh[i].uri = L"HTTP://OLD.EXAMPLE.ORG/live/" + std::to_wstring(i);
    for (auto _ : state) {
        // Copying the 50,000 items and freeing the merged list both happen with timing paused, so
        // only MergeStations is timed.
        state.PauseTiming();
        Playlist stations = list;
        state.ResumeTiming();
        DownloadStationsThread::MergeStations(stations, fresh);
        benchmark::DoNotOptimize(stations.Count());
        state.PauseTiming();
        stations = Playlist();
        state.ResumeTiming();
    }
}

// A country list just under the size cap, read while the simulator's thread waits.
void CountriesAtTheCap(benchmark::State& state) {
    // Entries of about 66 bytes are added until the text reaches kMaxCountriesBytes - 100. The
    // final size therefore stays under the cap.
    std::string answer = "[";
    for (int i = 0; answer.size() < kMaxCountriesBytes - 100; ++i)
        answer += R"({"name":"Country )" + std::to_string(i) +
                  R"(","iso_3166_1":"CC","stationcount":)" + std::to_string(i + 1) + "},";
    // Turns the last entry's trailing comma into the array's closing bracket.
    answer.back() = ']';
    for (auto _ : state) {
        std::vector<RadioBrowserPlaylist::Country> countries;
        std::string error;
        // The error text and the result are not checked; only the parse is timed.
        RadioBrowserPlaylist::ParseCountries(answer, countries, error);
        benchmark::DoNotOptimize(countries.size());
    }
}

}  // namespace

// Both request benchmarks are held to 3 iterations. The merge and the parse run as many iterations
// as the library picks.
BENCHMARK(DirectoryApiDownload)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareRequestsOnOneConnection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MergeIntoLargeList)->Unit(benchmark::kMillisecond);
BENCHMARK(CountriesAtTheCap)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
