// The station directories offered in the "SELECT PLATFORM" menu, numbered from 1, each built
// with the service addresses of the settings.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "netradio/platforms/PlaylistDownloadPlatform.h"

class PlaylistDownloadPlatformSelector {
public:
    static constexpr int kPlatformCount = 5;

    static std::vector<std::wstring> GetPlatformsNames();
    // A new platform for numbers 1 to kPlatformCount, else null.
    static std::unique_ptr<PlaylistDownloadPlatform> GetPlatform(int number);
};
