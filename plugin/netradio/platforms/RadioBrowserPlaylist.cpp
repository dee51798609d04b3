/*
 * Reads a community directory's JSON API in two steps. GetCountries finds a working server and its
 * countries, then Get downloads the chosen country's stations from that same server. GetCountries
 * tries the configured server, or else every host behind the DNS name in random order, within the
 * countries time budget. The first server that answers with a readable list is kept in server_,
 * and its countries in countries_. Get runs only after that has succeeded, and countryIndex counts
 * the names GetCountries returned, which follow countries_.
 */
#include "netradio/platforms/RadioBrowserPlaylist.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "host/Log.h"
#include "netradio/platforms/DirectoryConnection.h"
#include "netradio/platforms/DirectoryText.h"
#include "platform/dns.h"

RadioBrowserPlaylist::RadioBrowserPlaylist(std::string server, std::string userAgent,
                                           bool ignoreLowQuality)
    : PlaylistDownloadPlatform(true),
      server_(directory::BaseAddress(server)),
      userAgent_(std::move(userAgent)),
      ignoreLowQuality_(ignoreLowQuality) {}

bool RadioBrowserPlaylist::ParseCountries(std::string_view json, std::vector<Country>& countries,
                                          std::string& error) {
    std::optional<nlohmann::json> answer = directory::ParseJson(json);
    if (!answer || !answer->is_array()) {
        error = "the countries are not a JSON array";
        return false;
    }
    std::vector<Country> found;
    directory::SkippedEntries skipped("country");
    for (std::size_t i = 0; i < answer->size(); ++i) {
        const nlohmann::json& entry = (*answer)[i];
        const std::string* name = directory::StringAt(entry, "name");
        const std::string* code = directory::StringAt(entry, "iso_3166_1");
        std::optional<int> count = directory::IntAt(entry, "stationcount");
        if (!name || !code || !count) {
            skipped.Skip(i, "no text \"name\" or \"iso_3166_1\" or no integer \"stationcount\"");
            continue;
        }
        // Countries with no stations or an empty code are dropped without counting as skipped.
        if (*count > 0 && !code->empty()) found.push_back(Country{*name, *code, *count});
    }
    if (skipped.SkippedAll(answer->size())) {
        error = "no readable country in the answer";
        return false;
    }
    // The sort is stable, so equal names keep the answer's order. Names are compared byte by byte
    // as UTF-8.
    std::stable_sort(found.begin(), found.end(),
                     [](const Country& a, const Country& b) { return a.name < b.name; });
    // countries is only replaced on success.
    countries = std::move(found);
    return true;
}

bool RadioBrowserPlaylist::ParseStations(std::string_view json, bool ignoreLowQuality,
                                         Playlist& stations, std::string& error) {
    std::optional<nlohmann::json> answer = directory::ParseJson(json);
    if (!answer || !answer->is_array()) {
        error = "the stations are not a JSON array";
        return false;
    }
    Playlist found;
    directory::SkippedEntries skipped("station");
    for (std::size_t i = 0; i < answer->size(); ++i) {
        const nlohmann::json& entry = (*answer)[i];
        const std::string* name = directory::StringAt(entry, "name");
        const std::string* address = directory::StringAt(entry, "url_resolved");
        const std::string* codec = directory::StringAt(entry, "codec");
        std::optional<int> bitrate = directory::IntAt(entry, "bitrate");
        if (!name || !address || !codec || !bitrate) {
            skipped.Skip(i,
                         "no text \"name\", \"url_resolved\" or \"codec\" or no integer "
                         "\"bitrate\"");
            continue;
        }
        // The codec is compared exactly. An MP3 at 64 kbps is dropped, while an AAC at 64 or an
        // MP3 at 128 is kept.
        if (ignoreLowQuality && *codec == "MP3" && *bitrate < 96) continue;
        if (std::optional<std::wstring> uri = directory::StationAddress(*address))
            found.Add(PlaylistItem{*uri, directory::StationName(*name), ""});
    }
    if (skipped.SkippedAll(answer->size())) {
        error = "no readable station in the answer";
        return false;
    }
    stations.Add(found);
    return true;
}

std::string RadioBrowserPlaylist::StationsPath(const std::string& countryCode) {
    // The stations are sorted by click count, most first, and capped at kStationLimit (500).
    return "/json/stations/bycountrycodeexact/" + directory::QueryValue(countryCode) +
           "?hidebroken=true&order=clickcount&reverse=true&limit=" + std::to_string(kStationLimit);
}

std::vector<std::string> RadioBrowserPlaylist::CandidateServers() const {
    // A configured server is used alone, with no lookup.
    if (!server_.empty()) return {server_};
    std::vector<std::string> servers;
    for (const std::string& host : platform::LookupHostNamesBehind(kServersName, kLookupTimeoutMs))
        servers.push_back("https://" + host);
    // The order is shuffled so the server tried first varies from call to call.
    std::shuffle(servers.begin(), servers.end(), std::mt19937(std::random_device()()));
    return servers;
}

std::vector<std::wstring> RadioBrowserPlaylist::GetCountries() {
    // The lookup and the requests share the radio thread's budget.
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> servers = CandidateServers();
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
    DownloadLimits quick = limits;
    // Whatever the lookup left of the 5 s budget, but at least 1000 ms, becomes both the
    // per-request and the total limit. A 1500 ms lookup leaves 3500, and a 4600 ms lookup still
    // gets 1000.
    quick.requestTimeoutMs = quick.totalTimeMs =
        std::max(1000, kCountriesTimeoutMs - static_cast<int>(spent));
    DirectoryConnection connection(quick, userAgent_);
    std::vector<std::wstring> names;
    if (servers.empty()) Log() << L"No server of " << kName << L" found";
    for (const std::string& server : servers) {
        std::string body;
        std::string error;
        if (connection.Get(server + "/json/countries", body, error, kMaxCountriesBytes) &&
            ParseCountries(body, countries_, error)) {
            // Get will ask the server that answered.
            server_ = server;
            for (const Country& country : countries_)
                names.push_back(directory::StationName(country.name));
            return names;
        }
        Log() << "Countries of " << server << " failed: " << error;
        // Once the connection reports it has stopped, the remaining servers are not tried.
        if (connection.Stopped()) break;
    }
    // Clearing the list stops Get from using the list of an earlier, successful call after this
    // one failed.
    countries_.clear();
    return names;
}

Playlist RadioBrowserPlaylist::Get() {
    // An empty server_ means no server was configured and no GetCountries has succeeded.
    if (server_.empty() || countryIndex < 0 ||
        countryIndex >= static_cast<int>(countries_.size())) {
        return Fail("no country " + std::to_string(countryIndex) + " in the countries");
    }
    std::string url = server_ + StationsPath(countries_[countryIndex].code);
    DirectoryConnection connection(limits, userAgent_);
    std::string body;
    std::string error;
    Playlist stations;
    if (!connection.Get(url, body, error) ||
        !ParseStations(body, ignoreLowQuality_, stations, error)) {
        return Fail("stations " + url + ": " + error);
    }
    return stations;
}
