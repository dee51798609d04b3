// Platform 4: a directory service's search API: its countries, the stations of a country, and
// one request per station for its streams.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "netradio/platforms/PlaylistDownloadPlatform.h"

class RadioDePlaylist : public PlaylistDownloadPlatform {
public:
    static constexpr const wchar_t* kName = L"radio.de";

    struct StationInfo {
        std::string name;  // UTF-8
        int id = 0;
    };

    // `apiBase`: the service's scheme and host (and port); the endpoint paths are appended.
    RadioDePlaylist(const std::string& apiBase, bool ignoreLowQuality);
    Playlist Get() override;
    std::vector<std::wstring> GetCountries() override;

    // The readers of the three answers; false (with the reason) for anything unexpected.
    static bool ParseCountries(std::string_view json, std::vector<std::string>& names,
                               std::string& error);
    static bool ParseStationsByCountry(std::string_view json, std::vector<StationInfo>& stations,
                                       std::string& error);
    // The stream chosen from a station's answer; an empty `uri` when none is taken.
    static bool ParseStation(std::string_view json, bool ignoreLowQuality, std::string& uri,
                             std::string& error);

    const std::string userAgent;
    const std::string countriesURL;
    const std::string stationsByCountryURL;
    const std::string stationURL;

private:
    bool ignoreLowQuality_;
};
