/*
 * Fetches the radios of one country service, chosen by countryIndex among the configured hosts,
 * and resolves every station's address through its redirects. Get builds the service address from
 * the host at countryIndex, downloads the answer and parses it with ParseRadios. RadioAddress
 * picks each radio's stream address. Get then follows each station's redirects with a
 * LinkExtractor that shares the connection's abort flag, and replaces the address only when the
 * resolved one also passes StationAddress.
 */
#include "netradio/platforms/MyOnlineRadioPlaylist.h"

#include <algorithm>

#include "host/Log.h"
#include "media/Utf8Text.h"
#include "netradio/LinkExtractor.h"
#include "netradio/platforms/DirectoryConnection.h"
#include "netradio/platforms/DirectoryText.h"

MyOnlineRadioPlaylist::MyOnlineRadioPlaylist(std::vector<std::string> countryHosts)
    : PlaylistDownloadPlatform(true), countryHosts_(std::move(countryHosts)) {}

std::vector<std::wstring> MyOnlineRadioPlaylist::GetCountries() {
    // Index i of this list picks countryHosts_[i]. If the settings give fewer hosts than names,
    // Get refuses the countries beyond them.
    return {L"Poland",  L"Germany", L"UK",      L"France",   L"Hungary",
            L"Ireland", L"Austria", L"Romania", L"Slovakia", L"Spain"};
}

namespace {

// The radio's own stream address, else the first non-empty one of its servers; null when the
// answer lacks what that takes.
const std::string* RadioAddress(const nlohmann::json& radio) {
    const std::string* direct = directory::StringAt(radio, "r_stream_url");
    if (direct && !direct->empty()) return direct;
    const nlohmann::json* servers = directory::ArrayAt(radio, "streamServers");
    // Without a servers array the radio's own field is returned as it is, which may be null or an
    // empty string.
    if (!servers) return direct;
    for (const nlohmann::json& server : *servers) {
        const std::string* address = directory::StringAt(server, "rsu_url");
        if (address && !address->empty()) return address;
    }
    // No server had an address, so the radio's own field decides: null makes the caller skip the
    // radio.
    return direct;
}

}  // namespace

bool MyOnlineRadioPlaylist::ParseRadios(std::string_view json, Playlist& stations,
                                        std::string& error) {
    std::optional<nlohmann::json> answer = directory::ParseJson(json);
    const nlohmann::json* radios = answer ? directory::ArrayAt(*answer, "radios") : nullptr;
    if (!radios) {
        error = "no array \"radios\"";
        return false;
    }
    Playlist found;
    directory::SkippedEntries skipped("radio");
    for (std::size_t i = 0; i < radios->size(); ++i) {
        const nlohmann::json& radio = (*radios)[i];
        const std::string* name = directory::StringAt(radio, "r_name");
        const std::string* address = RadioAddress(radio);
        if (!name || !address) {
            skipped.Skip(i, "no text \"r_name\" or \"r_stream_url\"");
            continue;
        }
        std::optional<std::wstring> uri = directory::StationAddress(*address);
        // Addresses that StationAddress refuses are dropped without counting as skipped, so they
        // cannot make the answer fail.
        if (uri) found.Add(PlaylistItem{*uri, directory::StationName(*name), ""});
    }
    // The answer fails only when SkippedAll judges every radio to have been skipped for missing
    // fields.
    if (skipped.SkippedAll(radios->size())) {
        error = "no readable radio in the answer";
        return false;
    }
    // Stations are collected in found first, so a failing answer adds nothing to the caller's
    // playlist.
    stations.Add(found);
    return true;
}

Playlist MyOnlineRadioPlaylist::Get() {
    // countryIndex is -1 until SetCountryIndex is called.
    if (countryIndex < 0 || countryIndex >= static_cast<int>(countryHosts_.size())) {
        return Fail("no country service for country " + std::to_string(countryIndex));
    }
    std::string url = directory::BaseAddress(countryHosts_[countryIndex]) + "/radio-api/get-radios";
    DirectoryConnection connection(limits);
    std::string body;
    std::string error;
    Playlist stations;
    if (!connection.Get(url, body, error) || !ParseRadios(body, stations, error)) {
        return Fail("country service " + url + ": " + error);
    }
    // A station whose redirects cannot be followed, or that is left when time is up, keeps the
    // address of the answer.
    LinkExtractor::Limits redirects;
    // Each request of a redirect chain gets the shorter of 10 s and the request timeout: 15000
    // gives 10000, and 5000 gives 5000.
    redirects.redirectTimeoutMs = std::min(kRedirectTimeoutMs, limits.requestTimeoutMs);
    redirects.abort = limits.abort;
    LinkExtractor extractor(redirects);
    for (PlaylistItem& station : stations.items) {
        if (connection.Stopped()) break;
        std::wstring resolved;
        // The return value is not used. An empty result is what keeps the station's original
        // address.
        extractor.ExtractFromRedirects(station.uri, resolved);
        if (!resolved.empty()) {
            // The resolved address is encoded back to UTF-8 and checked again before it replaces
            // the old one.
            if (std::optional<std::wstring> safe =
                    directory::StationAddress(EncodeUtf8Lenient(resolved)))
                station.uri = *safe;
        }
    }
    return stations;
}
