/*
 * Downloads one Icecast directory XML listing and turns its entry elements into stations. Get
 * fetches the configured listing through a DirectoryConnection. ParseListing then walks every
 * element of the parsed document with ForEachElement and reads each entry's name, address, bitrate
 * and server type, using ReadInteger for the bitrate. A failed download or unparsable XML ends Get
 * through Fail, with the listing address and a reason.
 */
#include "netradio/platforms/IcecastPlaylist.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "host/Log.h"
#include "netradio/platforms/DirectoryConnection.h"
#include "netradio/platforms/DirectoryText.h"

namespace {

// A decimal integer with optional blanks around it and a sign; anything else is not one.
bool ReadInteger(const char* text, int& value) {
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
    if (*text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(text, &end, 10);
    // end == text catches text with no digits at all. ERANGE and the two bounds reject values such
    // as 3000000000, which fit a long long but not an int.
    if (end == text || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    // strtoll would itself skip other whitespace, such as a vertical tab, before the number.
    // Requiring a digit or sign at the first non-blank character keeps such text out.
    if (std::isdigit(static_cast<unsigned char>(*text)) == 0 && *text != '+' && *text != '-')
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
    // Trailing text after the number fails the whole read, so "128k" is not 128.
    if (*end != '\0') return false;
    // value is only written on success, so a caller's default (the -1 bitrate below) survives
    // unreadable text.
    value = static_cast<int>(parsed);
    return true;
}

// Visits every element below `root` in document order, without recursion: listings come from
// the network and may nest without end.
template <typename Visit>
void ForEachElement(pugi::xml_node root, Visit visit) {
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_element) visit(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling() && node != root) node = node.parent();
        if (!node || node == root) break;
        node = node.next_sibling();
    }
}

}  // namespace

IcecastPlaylist::IcecastPlaylist(std::string listingUrl, bool ignoreLowQuality)
    : listingUrl_(std::move(listingUrl)), ignoreLowQuality_(ignoreLowQuality) {}

bool IcecastPlaylist::ParseListing(std::string_view xml, bool ignoreLowQuality,
                                   Playlist& stations) {
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default)) return false;
    std::string serverType;
    ForEachElement(document, [&](pugi::xml_node entry) {
        if (std::strcmp(entry.name(), "entry") != 0) return;
        int bitrate = -1;
        std::string title;
        std::string uri;
        for (pugi::xml_node child = entry.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            std::string_view name = child.name();
            if (name == "server_name") {
                title = child.text().get();
            } else if (name == "listen_url") {
                uri = child.text().get();
                // Reading of this entry stops at its address, so children that come after
                // listen_url are not looked at.
                break;
            } else if (name == "bitrate") {
                // If the text is not a plain integer, bitrate stays -1.
                ReadInteger(child.text().get(), bitrate);
            } else if (name == "server_type") {
                serverType = child.text().get();
            }
        }
        std::optional<std::wstring> address = directory::StationAddress(uri);
        // Entries whose address StationAddress does not accept are dropped without making the
        // listing fail.
        if (!address) return;
        // For example, a 64 kbps audio/mpeg entry is dropped when low quality is ignored, while a
        // 64 kbps entry of another server type is kept.
        if (ignoreLowQuality && bitrate < 96 && serverType == "audio/mpeg") return;
        stations.Add(PlaylistItem{*address, directory::StationName(title), ""});
    });
    // Well-formed XML succeeds even when no entry yields a station.
    return true;
}

Playlist IcecastPlaylist::Get() {
    Playlist stations;
    DirectoryConnection connection(limits);
    std::string body;
    std::string error;
    if (!connection.Get(listingUrl_, body, error) ||
        !ParseListing(body, ignoreLowQuality_, stations)) {
        // A connection failure fills error, but a parse failure leaves it empty, so this supplies
        // the reason.
        if (error.empty()) error = "not a well-formed listing";
        Log() << L"An error occured when downloading playlist";
        return Fail(listingUrl_ + ": " + error);
    }
    return stations;
}
