// Feeds arbitrary bytes to the plugin's player client as the player's replies. The client asks
// every query in turn, as the radio's ticks do, until the replies fail; each round must read
// something, and what the block replies fill in stays within their caps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "backend/BasicProcessIO.h"
#include "backend/libVLCProcess.h"

namespace {

constexpr std::size_t kMaxBlock = 1024;

void AskEveryQuery(libVLCProcess& client) {
    (void)client.GetTime();
    (void)client.GetVolume();
    (void)client.GetLength();
    (void)client.GetState();
    (void)client.GetMediaParsedState();
    (void)client.GetMediaParsedTotally();
    (void)client.IsMediaEnded();
    (void)client.GetErrorState();
    (void)client.GetMediaInfoChanged();
    (void)client.GetAudioCount();
    (void)client.GetTrack();

    std::vector<std::string> info;
    client.GetMediaInfo(info);
    if (info.size() > kMaxBlock) std::abort();
    for (const std::string& line : info) {
        if (line.size() > BasicProcessIO::kMaxLineLength) std::abort();
        if (line.find('\n') != std::string::npos) std::abort();
    }

    std::vector<TrackInfo> tracks;
    client.GetMediaTrackParams(tracks);
    if (tracks.size() > kMaxBlock) std::abort();
    for (const TrackInfo& track : tracks) {
        const auto type = static_cast<int>(track.type);
        if (type < static_cast<int>(TrackType::Unknown) || type > static_cast<int>(TrackType::Text))
            std::abort();
    }

    std::string text;
    client.GetVersion(text);
    if (text.size() > BasicProcessIO::kMaxLineLength) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::stringbuf replies(std::string(reinterpret_cast<const char*>(data), size));
    libVLCProcess client(true);
    client.ReadRepliesFrom(replies);
    for (std::size_t rounds = 0; client.ReadAvailable(); ++rounds) {
        // Every round that leaves the replies usable has read at least one byte of them.
        if (rounds > size) std::abort();
        AskEveryQuery(client);
    }
    return 0;
}
