// A station directory: turns one online service's answers into stations (a name and a stream
// address each). The mode creates one per download with PlaylistDownloadPlatformSelector,
// asks it for its countries on the radio's thread when it has some, and hands it to the
// download thread, which calls Get.
#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "media/Playlist.h"

// How long a platform may take, and the flag that stops it early.
struct DownloadLimits {
    int requestTimeoutMs = 15000;  // one request
    int totalTimeMs = 300000;      // all of Get
    const std::atomic<bool>* abort = nullptr;
};

// GetCountries runs on the radio's own thread and keeps it waiting: at most this long.
constexpr int kCountriesTimeoutMs = 5000;
// A country list is a few hundred names: a larger answer is refused before it is parsed.
constexpr std::size_t kMaxCountriesBytes = 256u << 10;

class PlaylistDownloadPlatform {
public:
    explicit PlaylistDownloadPlatform(bool supportsCountries)
        : supportsCountries(supportsCountries) {}
    virtual ~PlaylistDownloadPlatform() = default;
    PlaylistDownloadPlatform(const PlaylistDownloadPlatform&) = delete;
    PlaylistDownloadPlatform& operator=(const PlaylistDownloadPlatform&) = delete;

    // The new stations in the directory's order; empty when the service fails or answers
    // something unexpected. Never throws.
    virtual Playlist Get() = 0;
    // The country names to choose from, in the order that SetCountryIndex counts; never throws.
    virtual std::vector<std::wstring> GetCountries() = 0;

    bool HasSupportCountries() const { return supportsCountries; }
    void SetCountryIndex(int index) { countryIndex = index; }
    int GetCountryIndex() const { return countryIndex; }
    void SetLimits(const DownloadLimits& value) { limits = value; }
    const DownloadLimits& GetLimits() const { return limits; }
    // Why the last Get brought no stations (no answer, an error status, an answer too large or
    // not readable); empty when the directory answered as expected, with stations or without.
    const std::string& GetFailure() const { return failure; }

protected:
    // Ends Get with no stations, for `reason`.
    Playlist Fail(std::string reason) {
        failure = std::move(reason);
        return {};
    }

    std::string failure;
    bool supportsCountries;
    int countryIndex = -1;
    DownloadLimits limits;
};

class PlaylistDownloadPlatformNoCountries : public PlaylistDownloadPlatform {
public:
    PlaylistDownloadPlatformNoCountries() : PlaylistDownloadPlatform(false) {}
    std::vector<std::wstring> GetCountries() override { return {}; }
};
