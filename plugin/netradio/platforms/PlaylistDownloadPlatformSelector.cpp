/*
 * Builds the station directory chosen by its menu number, giving each constructor the service
 * addresses read from the settings. Setting turns the wide setting strings into UTF-8.
 * CommaSeparated splits the list of country hosts. UserAgent makes the agent string for the Radio
 * Browser platform from the build version.
 */
#include "netradio/platforms/PlaylistDownloadPlatformSelector.h"

#include "BuildInfo.h"
#include "config/Settings.h"
#include "media/Utf8Text.h"
#include "netradio/platforms/IcecastPlaylist.h"
#include "netradio/platforms/MyOnlineRadioPlaylist.h"
#include "netradio/platforms/OpenFMPlaylist.h"
#include "netradio/platforms/RadioBrowserPlaylist.h"
#include "netradio/platforms/RadioDePlaylist.h"

namespace {

std::string Setting(const std::wstring& value) { return EncodeUtf8Lenient(value); }

// Every comma starts a new item and empty items are kept. "a, ,b" gives "a", "", "b"; "a," gives
// "a", ""; an empty setting gives one empty string. Keeping positions matters because
// MyOnlineRadioPlaylist pairs hosts with countries by index.
std::vector<std::string> CommaSeparated(const std::wstring& list) {
    std::vector<std::string> items;
    std::string text = Setting(list);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string item = text.substr(start, comma - start);
        // For an all-blank item, find_first_not_of gives npos, so the whole item is erased; the
        // next line then erases nothing.
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        items.push_back(item);
        start = comma + 1;
    }
    return items;
}

std::string UserAgent() {
    std::string agent = "Wavory/";
    // The four parts of kVersion are joined by dots after the fixed prefix, as in prefix/1.2.3.4.
    for (int part = 0; part < 4; ++part) {
        if (part > 0) agent += '.';
        agent += std::to_string(BuildInfo::kVersion[part]);
    }
    return agent;
}

}  // namespace

std::vector<std::wstring> PlaylistDownloadPlatformSelector::GetPlatformsNames() {
    // Position i in this list is platform number i + 1 in GetPlatform.
    return {L"Icecast", OpenFMPlaylist::kName, L"MyRadioOnline", RadioDePlaylist::kName,
            RadioBrowserPlaylist::kName};
}

std::unique_ptr<PlaylistDownloadPlatform> PlaylistDownloadPlatformSelector::GetPlatform(
    int number) {
    // The setting is read once per platform built, so later changes do not affect a platform that
    // already exists.
    bool ignoreLowQuality = Settings::ignoreLowQualityNewStations;
    switch (number) {
        case 1:
            return std::make_unique<IcecastPlaylist>(Setting(Settings::directoryIcecast),
                                                     ignoreLowQuality);
        case 2:
            return std::make_unique<OpenFMPlaylist>(
                Setting(Settings::directoryStaticList),
                Setting(Settings::directoryStaticListStreamHost));
        case 3:
            return std::make_unique<MyOnlineRadioPlaylist>(
                CommaSeparated(Settings::directoryCountryHosts));
        case 4:
            return std::make_unique<RadioDePlaylist>(Setting(Settings::directoryAPI),
                                                     ignoreLowQuality);
        case 5:
            return std::make_unique<RadioBrowserPlaylist>(Setting(Settings::directoryRadioBrowser),
                                                          UserAgent(), ignoreLowQuality);
        default:
            return nullptr;
    }
}
