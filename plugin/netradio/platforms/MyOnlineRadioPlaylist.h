// Platform 3: ten country services of one network, each with its own host; every station's
// address is resolved through its redirects before it is added.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "netradio/platforms/PlaylistDownloadPlatform.h"

class MyOnlineRadioPlaylist : public PlaylistDownloadPlatform {
public:
    // Sets `result` to the address that `url` finally leads to, or leaves it unchanged.
    using RedirectResolver = std::function<void(const std::wstring& url, std::wstring& result)>;
    static constexpr int kCountryCount = 10;

    // `countryHosts`: one host (or scheme, host and port) per country, in the order of
    // GetCountries.
    MyOnlineRadioPlaylist(std::vector<std::string> countryHosts, RedirectResolver resolver);
    Playlist Get() override;
    std::vector<std::wstring> GetCountries() override;

    // The radios of a country service's answer with the addresses it gives, unresolved; false
    // (with the reason) when it is not the expected JSON.
    static bool ParseRadios(std::string_view json, Playlist& stations, std::string& error);

private:
    std::vector<std::string> countryHosts_;
    RedirectResolver resolver_;
};
