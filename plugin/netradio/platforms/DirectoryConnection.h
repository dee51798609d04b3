// The requests of one platform operation: one reused connection, a time budget for all of
// them, and the caller's abort flag. Only answers with a 2xx status and a body within the
// size cap count.
#pragma once
#include <chrono>
#include <cstddef>
#include <string>

#include "netradio/platforms/PlaylistDownloadPlatform.h"
#include "platform/http.h"

class DirectoryConnection {
public:
    DirectoryConnection(const DownloadLimits& limits, std::string userAgent = {});

    static constexpr std::size_t kMaxAnswerBytes = 16u << 20;

    // True with the whole body; false with a reason in `error`, also for a body over `maxBytes`.
    bool Get(const std::string& url, std::string& body, std::string& error,
             std::size_t maxBytes = kMaxAnswerBytes);
    // The time budget has run out or the abort flag is raised: no more requests are made.
    bool Stopped() const;
    // The last request got an answer from the server, whatever its status or size.
    bool LastAnswered() const { return lastAnswered_; }

private:
    DownloadLimits limits_;
    std::string userAgent_;
    std::chrono::steady_clock::time_point deadline_;
    platform::HttpClient client_;
    bool lastAnswered_ = false;
};
