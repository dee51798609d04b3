// Every reader of the station directories' JSON answers on arbitrary bytes: none may crash,
// and whatever stations they accept carry an address and a name fit for the list file.
#include <cstdint>
#include <string>
#include <vector>

#include "netradio/platforms/DirectoryText.h"
#include "netradio/platforms/MyOnlineRadioPlaylist.h"
#include "netradio/platforms/OpenFMPlaylist.h"
#include "netradio/platforms/RadioBrowserPlaylist.h"
#include "netradio/platforms/RadioDePlaylist.h"

namespace {

// Rejects C0 controls, DEL together with the C1 controls (0x7F to 0x9F), and the Unicode line and
// paragraph separators.
bool FitForTheList(const std::wstring& text) {
    for (wchar_t c : text)
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) return false;
    return true;
}

// __builtin_trap ends the run as a crash, so the fuzzer reports any accepted station with an empty
// address, an unfit character, or a name over kMaxNameChars.
void Check(const Playlist& stations) {
    for (const PlaylistItem& station : stations.items) {
        if (station.uri.empty() || !FitForTheList(station.uri) || !FitForTheList(station.title))
            __builtin_trap();
        if (station.title.size() > directory::kMaxNameChars) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // Odd and even sizes switch the filter, so one corpus reaches both settings.
    bool filter = size % 2 == 1;
    std::string error;

    Playlist openFm;
    OpenFMPlaylist::ParseStationList(text, "http://stream.test", openFm, error);
    Check(openFm);

    Playlist radios;
    MyOnlineRadioPlaylist::ParseRadios(text, radios, error);
    Check(radios);

    std::vector<std::string> countries;
    RadioDePlaylist::ParseCountries(text, countries, error);
    std::vector<RadioDePlaylist::StationInfo> infos;
    RadioDePlaylist::ParseStationsByCountry(text, infos, error);
    std::string uri;
    // The RadioDePlaylist results are not checked; these calls only must not crash.
    RadioDePlaylist::ParseStation(text, filter, uri, error);

    std::vector<RadioBrowserPlaylist::Country> browserCountries;
    // A country list that parses must be sorted by name and give every country at least one
    // station.
    if (RadioBrowserPlaylist::ParseCountries(text, browserCountries, error)) {
        for (std::size_t i = 1; i < browserCountries.size(); ++i)
            if (browserCountries[i].name < browserCountries[i - 1].name) __builtin_trap();
        for (const auto& country : browserCountries)
            if (country.stationCount <= 0) __builtin_trap();
    }
    Playlist browser;
    RadioBrowserPlaylist::ParseStations(text, filter, browser, error);
    Check(browser);

    // A document nested deeper than kMaxJsonDepth must be refused by ParseJson.
    if (directory::JsonNestingDepth(text, directory::kMaxJsonDepth) > directory::kMaxJsonDepth &&
        directory::ParseJson(text))
        __builtin_trap();
    return 0;
}
