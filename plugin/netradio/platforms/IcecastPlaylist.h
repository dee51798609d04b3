// Platform 1: the Icecast public directory's XML listing, one request.
#pragma once
#include <string>
#include <string_view>

#include "netradio/platforms/PlaylistDownloadPlatform.h"

class IcecastPlaylist : public PlaylistDownloadPlatformNoCountries {
public:
    IcecastPlaylist(std::string listingUrl, bool ignoreLowQuality);
    Playlist Get() override;

    // The stations of a listing's text; false for text that is not well-formed XML.
    static bool ParseListing(std::string_view xml, bool ignoreLowQuality, Playlist& stations);

private:
    std::string listingUrl_;
    bool ignoreLowQuality_;
};
