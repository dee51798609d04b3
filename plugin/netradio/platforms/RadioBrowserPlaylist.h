// Platform 5: the community radio directory's JSON API. Its servers are the hosts behind one
// DNS name, any of which answers; a fixed server can be configured instead.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "netradio/platforms/PlaylistDownloadPlatform.h"

class RadioBrowserPlaylist : public PlaylistDownloadPlatform {
public:
    static constexpr const wchar_t* kName = L"Radio Browser";
    static constexpr const char* kServersName = "all.api.radio-browser.info";
    static constexpr int kStationLimit = 500;
    static constexpr int kLookupTimeoutMs = 1500;

    struct Country {
        std::string name;  // UTF-8
        std::string code;  // ISO 3166-1
        int stationCount = 0;
    };

    // `server`: scheme and host (and port) of the server to ask; empty: look the servers up.
    RadioBrowserPlaylist(std::string server, std::string userAgent, bool ignoreLowQuality);
    Playlist Get() override;
    // Also finds the server that Get then asks.
    std::vector<std::wstring> GetCountries() override;

    // Countries with stations, sorted by name; false (with the reason) for unexpected JSON.
    static bool ParseCountries(std::string_view json, std::vector<Country>& countries,
                               std::string& error);
    static bool ParseStations(std::string_view json, bool ignoreLowQuality, Playlist& stations,
                              std::string& error);
    // The address of the stations of a country.
    static std::string StationsPath(const std::string& countryCode);

private:
    std::vector<std::string> CandidateServers() const;

    std::string server_;
    std::string userAgent_;
    bool ignoreLowQuality_;
    std::vector<Country> countries_;
};
