/*
 * Reads a station directory's search API in three kinds of request: the country list, the stations
 * of one country, and each station's details for its stream address. GetCountries fetches the
 * names for the menu under the short countries budget. Get fetches the country list again and
 * picks the name at countryIndex. It then lists that country's stations from the first category of
 * the answer and asks for each station in turn, stopping early when the service stops answering or
 * time runs out. All requests of one Get share a single DirectoryConnection and its limits.
 */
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
    directory::SkippedEntries skipped("country");
    for (std::size_t i = 0; i < answer->size(); ++i) {
        const std::string* name = directory::StringAt((*answer)[i], "systemEnglish");
        if (!name) {
            skipped.Skip(i, "no text \"systemEnglish\"");
            continue;
        }
        // The raw name is kept. GetCountries converts it only for display, and Get sends it back
        // unchanged as the country.
        found.push_back(*name);
    }
    if (skipped.SkippedAll(answer->size())) {
        error = "no readable country in the answer";
        return false;
    }
    names = std::move(found);
    return true;
}

bool RadioDePlaylist::ParseStationsByCountry(std::string_view json,
                                             std::vector<StationInfo>& stations,
                                             std::string& error) {
    std::optional<nlohmann::json> answer = directory::ParseJson(json);
    const nlohmann::json* categories = answer ? directory::ArrayAt(*answer, "categories") : nullptr;
    // Only the first category is read. An empty categories array fails the same way as a missing
    // one.
    const nlohmann::json* matches = categories && !categories->empty()
                                        ? directory::ArrayAt(categories->front(), "matches")
                                        : nullptr;
    if (!matches) {
        error = "no array \"matches\" in the first category";
        return false;
    }
    std::vector<StationInfo> found;
    directory::SkippedEntries skipped("match");
    for (std::size_t i = 0; i < matches->size(); ++i) {
        const nlohmann::json& match = (*matches)[i];
        const std::string* type = directory::StringAt(match, "stationType");
        if (!type) {
            skipped.Skip(i, "no text \"stationType\"");
            continue;
        }
        // Matches of other types are left out without counting as unreadable.
        if (*type != "RADIO_STATION") continue;
        const nlohmann::json* name = directory::ObjectAt(match, "name");
        const std::string* value = name ? directory::StringAt(*name, "value") : nullptr;
        std::optional<int> id = directory::IntAt(match, "id");
        if (!value || !id) {
            skipped.Skip(i, "no text \"name\" \"value\" or no integer \"id\"");
            continue;
        }
        found.push_back(StationInfo{*value, *id});
    }
    if (skipped.SkippedAll(matches->size())) {
        error = "no readable match in the answer";
        return false;
    }
    stations = std::move(found);
    return true;
}

bool RadioDePlaylist::ParseStation(std::string_view json, bool ignoreLowQuality, std::string& uri,
                                   std::string& error) {
    // Clearing uri first means a true result with no usable stream leaves it empty.
    uri.clear();
    std::optional<nlohmann::json> answer = directory::ParseJson(json);
    const nlohmann::json* streams = answer ? directory::ArrayAt(*answer, "streamUrls") : nullptr;
    if (!streams) {
        error = "no array \"streamUrls\"";
        return false;
    }
    directory::SkippedEntries skipped("stream");
    for (std::size_t i = 0; i < streams->size(); ++i) {
        const nlohmann::json& stream = (*streams)[i];
        const std::string* status = directory::StringAt(stream, "streamStatus");
        // Streams that are not VALID are passed over without counting as skipped.
        if (!status || *status != "VALID") continue;
        if (ignoreLowQuality) {
            const std::string* contentType = directory::StringAt(stream, "contentType");
            std::optional<int> bitRate = directory::IntAt(stream, "bitRate");
            // An audio/mpeg stream with no bitrate counts as low quality. A bitrate of 64 is
            // dropped and 128 is kept.
            if (contentType && *contentType == "audio/mpeg" && (!bitRate || *bitRate < 96))
                continue;
        }
        const std::string* address = directory::StringAt(stream, "streamUrl");
        if (!address) {
            skipped.Skip(i, "no text \"streamUrl\"");
            continue;
        }
        // The first stream in answer order that passes every check wins.
        uri = *address;
        return true;
    }
    if (skipped.SkippedAll(streams->size())) {
        error = "no readable stream in the answer";
        return false;
    }
    // No stream qualified but the answer was not rejected, so the result is true with an empty
    // uri, which Get then passes to StationAddress.
    return true;
}

namespace {

bool FetchCountries(DirectoryConnection& connection, const std::string& url,
                    std::vector<std::string>& names, std::string& error) {
    std::string body;
    if (connection.Get(url, body, error, kMaxCountriesBytes) &&
        RadioDePlaylist::ParseCountries(body, names, error))
        return true;
    // The address is prefixed so that both the log and Fail name the request that failed.
    error = "countries " + url + ": " + error;
    return false;
}

}  // namespace

std::vector<std::wstring> RadioDePlaylist::GetCountries() {
    DownloadLimits quick = limits;
    // Both the per-request and the total limit are 5 s, because this runs on the radio's thread.
    quick.requestTimeoutMs = quick.totalTimeMs = kCountriesTimeoutMs;
    DirectoryConnection connection(quick, userAgent);
    std::vector<std::string> names;
    std::vector<std::wstring> countries;
    std::string error;
    if (!FetchCountries(connection, countriesURL, names, error)) {
        Log() << error;
        return countries;
    }
    for (const std::string& name : names) countries.push_back(directory::StationName(name));
    return countries;
}

Playlist RadioDePlaylist::Get() {
    DirectoryConnection connection(limits, userAgent);
    std::vector<std::string> countries;
    std::string error;
    // Get asks for the country list again with its own limits and matches countryIndex against
    // that answer.
    if (!FetchCountries(connection, countriesURL, countries, error)) return Fail(error);
    if (countryIndex < 0 || countryIndex >= static_cast<int>(countries.size()))
        return Fail("no country " + std::to_string(countryIndex) + " in the countries");
    // The raw name is query-encoded, and a page size of 9999 asks for every station on one page.
    std::string url = stationsByCountryURL +
                      "?country=" + directory::QueryValue(countries[countryIndex]) +
                      "&sorttype=STATION_NAME&sizeperpage=9999&pageindex=1";
    std::string body;
    std::vector<StationInfo> infos;
    if (!connection.Get(url, body, error) || !ParseStationsByCountry(body, infos, error))
        return Fail("stations " + url + ": " + error);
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
            // A station counts as asked once the service has answered for it, even if the answer
            // was an error.
            ++asked;
            continue;
        }
        ++asked;
        // A parse failure skips the station but still counts it as asked.
        if (!ParseStation(body, ignoreLowQuality_, uri, error)) {
            Log() << "Station " << stationUrl << " failed: " << error;
            continue;
        }
        if (std::optional<std::wstring> address = directory::StationAddress(uri))
            stations.Add(PlaylistItem{*address, directory::StationName(info.name), ""});
    }
    // This happens only after a break, and error then holds the last reason. With 200 stations and
    // a break on the 51st, it reads "after 50 of 200".
    if (asked < infos.size())
        Log() << L"Download stopped after " << asked << L" of " << infos.size() << L" stations: "
              << error;
    return stations;
}
