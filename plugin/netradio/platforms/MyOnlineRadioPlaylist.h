// Platform 3: ten country services of one network, each with its own host; every station's
// address is resolved through its redirects before it is added.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "netradio/platforms/PlaylistDownloadPlatform.h"

class MyOnlineRadioPlaylist : public PlaylistDownloadPlatform {
public:
    static constexpr int kCountryCount = 10;
    // One request of a station's redirect chain.
    static constexpr int kRedirectTimeoutMs = 10000;

    // `countryHosts`: one host (or scheme, host and port) per country, in the order of
    // GetCountries.
    explicit MyOnlineRadioPlaylist(std::vector<std::string> countryHosts);
    Playlist Get() override;
    std::vector<std::wstring> GetCountries() override;

    // The radios of a country service's answer with the addresses it gives, unresolved; false
    // (with the reason) when it is not the expected JSON.
    static bool ParseRadios(std::string_view json, Playlist& stations, std::string& error);

private:
    std::vector<std::string> countryHosts_;
};
