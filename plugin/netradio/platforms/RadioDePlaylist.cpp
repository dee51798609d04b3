#include "netradio/platforms/RadioDePlaylist.h"

#include "host/Log.h"
#include "netradio/platforms/DirectoryConnection.h"
#include "netradio/platforms/DirectoryText.h"

RadioDePlaylist::RadioDePlaylist(const std::string& apiBase, bool ignoreLowQuality)
    : PlaylistDownloadPlatform(true),
      userAgent("XBMC Addon Radio"),
      countriesURL(directory::BaseAddress(apiBase) + "/info/v2/search/getcountries"),
      stationsByCountryURL(directory::BaseAddress(apiBase) + "/info/v2/search/stationsbycountry"),
      stationURL(directory::BaseAddress(apiBase) + "/info/v2/search/station"),
      ignoreLowQuality_(ignoreLowQuality) {}

bool RadioDePlaylist::ParseCountries(std::string_view json, std::vector<std::string>& names,
                                     std::string& error) {
    std::optional<nlohmann::json> answer = directory::ParseJson(json);
    if (!answer || !answer->is_array()) {
        error = "the countries are not a JSON array";
        return false;
    }
    std::vector<std::string> found;
    for (const nlohmann::json& country : *answer) {
        const std::string* name = directory::StringAt(country, "systemEnglish");
        if (!name) {
            error = "a country without a text \"systemEnglish\"";
            return false;
        }
        found.push_back(*name);
    }
    names = std::move(found);
    return true;
}

bool RadioDePlaylist::ParseStationsByCountry(std::string_view json,
                                             std::vector<StationInfo>& stations,
                                             std::string& error) {
    std::optional<nlohmann::json> answer = directory::ParseJson(json);
    const nlohmann::json* categories = answer ? directory::ArrayAt(*answer, "categories") : nullptr;
    const nlohmann::json* matches = categories && !categories->empty()
                                        ? directory::ArrayAt(categories->front(), "matches")
                                        : nullptr;
    if (!matches) {
        error = "no array \"matches\" in the first category";
        return false;
    }
    std::vector<StationInfo> found;
    for (const nlohmann::json& match : *matches) {
        const std::string* type = directory::StringAt(match, "stationType");
        if (!type) {
            error = "a match without a text \"stationType\"";
            return false;
        }
        if (*type != "RADIO_STATION") continue;
        const nlohmann::json* name = directory::ObjectAt(match, "name");
        const std::string* value = name ? directory::StringAt(*name, "value") : nullptr;
        std::optional<int> id = directory::IntAt(match, "id");
        if (!value || !id) {
            error = "a station without \"name\" \"value\" or an integer \"id\"";
            return false;
        }
        found.push_back(StationInfo{*value, *id});
    }
    stations = std::move(found);
    return true;
}

bool RadioDePlaylist::ParseStation(std::string_view json, bool ignoreLowQuality, std::string& uri,
                                   std::string& error) {
    uri.clear();
    std::optional<nlohmann::json> answer = directory::ParseJson(json);
    const nlohmann::json* streams = answer ? directory::ArrayAt(*answer, "streamUrls") : nullptr;
    if (!streams) {
        error = "no array \"streamUrls\"";
        return false;
    }
    for (const nlohmann::json& stream : *streams) {
        const std::string* status = directory::StringAt(stream, "streamStatus");
        if (!status || *status != "VALID") continue;
        if (ignoreLowQuality) {
            const std::string* contentType = directory::StringAt(stream, "contentType");
            std::optional<int> bitRate = directory::IntAt(stream, "bitRate");
            if (contentType && *contentType == "audio/mpeg" && (!bitRate || *bitRate < 96))
                continue;
        }
        const std::string* address = directory::StringAt(stream, "streamUrl");
        if (!address) {
            error = "a stream without a text \"streamUrl\"";
            return false;
        }
        uri = *address;
        return true;
    }
    return true;
}

namespace {

bool FetchCountries(DirectoryConnection& connection, const std::string& url,
                    std::vector<std::string>& names) {
    std::string body;
    std::string error;
    if (connection.Get(url, body, error) && RadioDePlaylist::ParseCountries(body, names, error))
        return true;
    Log() << "Countries " << url << " failed: " << error;
    return false;
}

}  // namespace

std::vector<std::wstring> RadioDePlaylist::GetCountries() {
    DownloadLimits quick = limits;
    quick.requestTimeoutMs = quick.totalTimeMs = kCountriesTimeoutMs;
    DirectoryConnection connection(quick, userAgent);
    std::vector<std::string> names;
    std::vector<std::wstring> countries;
    if (!FetchCountries(connection, countriesURL, names)) return countries;
    for (const std::string& name : names) countries.push_back(directory::StationName(name));
    return countries;
}

Playlist RadioDePlaylist::Get() {
    DirectoryConnection connection(limits, userAgent);
    std::vector<std::string> countries;
    if (!FetchCountries(connection, countriesURL, countries)) return {};
    if (countryIndex < 0 || countryIndex >= static_cast<int>(countries.size())) {
        Log() << L"No country " << countryIndex << L" in the countries of " << kName;
        return {};
    }
    std::string url = stationsByCountryURL +
                      "?country=" + directory::QueryValue(countries[countryIndex]) +
                      "&sorttype=STATION_NAME&sizeperpage=9999&pageindex=1";
    std::string body;
    std::string error;
    std::vector<StationInfo> infos;
    if (!connection.Get(url, body, error) || !ParseStationsByCountry(body, infos, error)) {
        Log() << "Stations " << url << " failed: " << error;
        return {};
    }
    Playlist stations;
    std::size_t asked = 0;
    for (const StationInfo& info : infos) {
        std::string stationUrl = stationURL + "?station=" + std::to_string(info.id);
        std::string uri;
        if (!connection.Get(stationUrl, body, error)) {
            // A service that stops answering, or the end of the time budget, ends the download
            // with the stations fetched so far.
            if (connection.Stopped() || !connection.LastAnswered()) break;
            Log() << "Station " << stationUrl << " failed: " << error;
            ++asked;
            continue;
        }
        ++asked;
        if (!ParseStation(body, ignoreLowQuality_, uri, error)) {
            Log() << "Station " << stationUrl << " failed: " << error;
            continue;
        }
        if (std::optional<std::wstring> address = directory::StationAddress(uri))
            stations.Add(PlaylistItem{*address, directory::StationName(info.name), ""});
    }
    if (asked < infos.size())
        Log() << L"Download stopped after " << asked << L" of " << infos.size() << L" stations: "
              << error;
    return stations;
}
