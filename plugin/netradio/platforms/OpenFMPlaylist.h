// Platform 2: a service's static station list (JSON), each station streamed from the
// service's stream host under its id.
#pragma once
#include <string>
#include <string_view>

#include "netradio/platforms/PlaylistDownloadPlatform.h"

class OpenFMPlaylist : public PlaylistDownloadPlatformNoCountries {
public:
    static constexpr const wchar_t* kName = L"Open FM";

    // `streamHost`: scheme and host (and port) of the stream addresses.
    OpenFMPlaylist(std::string listUrl, std::string streamHost);
    Playlist Get() override;

    // The stations of the list's text; false (with the reason) when it is not the expected JSON.
    static bool ParseStationList(std::string_view json, const std::string& streamHost,
                                 Playlist& stations, std::string& error);

private:
    std::string listUrl_;
    std::string streamHost_;
};
