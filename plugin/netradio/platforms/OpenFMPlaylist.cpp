/*
 * Downloads a service's static JSON channel list and builds each station's stream address from the
 * stream host and the channel id. Get fetches listUrl_ and hands the body to ParseStationList.
 * That fails when the channels array is missing or when every channel lacks a name or id, and
 * otherwise adds the readable channels in list order.
 */
#include "netradio/platforms/OpenFMPlaylist.h"

#include "host/Log.h"
#include "netradio/platforms/DirectoryConnection.h"
#include "netradio/platforms/DirectoryText.h"

OpenFMPlaylist::OpenFMPlaylist(std::string listUrl, std::string streamHost)
    : listUrl_(std::move(listUrl)), streamHost_(directory::BaseAddress(streamHost)) {}

bool OpenFMPlaylist::ParseStationList(std::string_view json, const std::string& streamHost,
                                      Playlist& stations, std::string& error) {
    std::optional<nlohmann::json> answer = directory::ParseJson(json);
    const nlohmann::json* channels = answer ? directory::ArrayAt(*answer, "channels") : nullptr;
    if (!channels) {
        error = "no array \"channels\"";
        return false;
    }
    Playlist found;
    directory::SkippedEntries skipped("channel");
    for (std::size_t i = 0; i < channels->size(); ++i) {
        const nlohmann::json& channel = (*channels)[i];
        const std::string* name = directory::StringAt(channel, "name");
        const std::string* id = directory::StringAt(channel, "id");
        if (!name || !id) {
            skipped.Skip(i, "no text \"name\" or \"id\"");
            continue;
        }
        // For example, id "rock" gives the stream host followed by "/rock".
        std::optional<std::wstring> uri = directory::StationAddress(streamHost + "/" + *id);
        // Addresses that StationAddress refuses are dropped without counting as skipped.
        if (!uri) continue;
        found.Add(PlaylistItem{*uri, directory::StationName(*name), ""});
    }
    if (skipped.SkippedAll(channels->size())) {
        error = "no readable channel in the answer";
        return false;
    }
    // Stations are logged only once the whole list has been accepted.
    for (const PlaylistItem& station : found.items) Log() << L"Added " << station.uri;
    stations.Add(found);
    return true;
}

Playlist OpenFMPlaylist::Get() {
    DirectoryConnection connection(limits);
    std::string body;
    std::string error;
    Playlist stations;
    if (!connection.Get(listUrl_, body, error) ||
        !ParseStationList(body, streamHost_, stations, error)) {
        return Fail("station list " + listUrl_ + ": " + error);
    }
    return stations;
}
