/*
 * Makes the HTTP requests of one platform operation through a single client. All of them are
 * measured against one deadline, fixed at construction, and against the caller's abort flag. Get
 * refuses to start once Stopped is true and gives each request the smaller of the time left and
 * the per-request limit. Any transport outcome other than Ok, and any status outside 2xx, becomes
 * an error text.
 */
#include "netradio/platforms/DirectoryConnection.h"

#include <algorithm>

namespace {
// Short texts for error messages; an unlisted outcome value falls back to "failed".
const char* OutcomeText(platform::HttpOutcome outcome) {
    switch (outcome) {
        case platform::HttpOutcome::Ok:
            return "ok";
        case platform::HttpOutcome::BadUrl:
            return "not an http or https address";
        case platform::HttpOutcome::Timeout:
            return "timed out";
        case platform::HttpOutcome::TlsFailure:
            return "secure channel failed";
        case platform::HttpOutcome::NetworkError:
            return "network error";
        case platform::HttpOutcome::TooLarge:
            return "answer too large";
        case platform::HttpOutcome::Aborted:
            return "aborted";
    }
    return "failed";
}
}  // namespace

DirectoryConnection::DirectoryConnection(const DownloadLimits& limits, std::string userAgent)
    : limits_(limits),
      userAgent_(std::move(userAgent)),
      deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.totalTimeMs)) {}

bool DirectoryConnection::Stopped() const {
    return (limits_.abort && limits_.abort->load()) ||
           std::chrono::steady_clock::now() >= deadline_;
}

bool DirectoryConnection::Get(const std::string& url, std::string& body, std::string& error,
                              std::size_t maxBytes) {
    body.clear();
    // Reset before the early return, so a refused call reports no answer.
    lastAnswered_ = false;
    if (Stopped()) {
        error = "time limit reached or stopped";
        return false;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline_ - std::chrono::steady_clock::now())
                    .count();
    platform::HttpRequest request;
    request.url = url;
    // Example: 300 ms left with a 10000 ms request limit gives 300; a deadline just reached still
    // gives at least 1 ms.
    request.timeoutMs = static_cast<int>(std::clamp<long long>(left, 1, limits_.requestTimeoutMs));
    // The request's default connect limit is kept unless the total timeout is shorter.
    request.connectTimeoutMs = std::min(request.connectTimeoutMs, request.timeoutMs);
    request.userAgent = userAgent_;
    request.maxBodyBytes = maxBytes;
    request.abort = limits_.abort;
    platform::HttpResponse response = client_.Perform(request);
    // TooLarge counts as answered because the server did send data, only more than maxBytes of it.
    lastAnswered_ = response.outcome == platform::HttpOutcome::Ok ||
                    response.outcome == platform::HttpOutcome::TooLarge;
    if (response.outcome != platform::HttpOutcome::Ok) {
        // Yields, for example, "timed out", or "network error: " followed by the platform's detail
        // text.
        error = std::string(OutcomeText(response.outcome)) +
                (response.error.empty() ? "" : ": " + response.error);
        return false;
    }
    if (response.status < 200 || response.status > 299) {
        error = "HTTP status " + std::to_string(response.status);
        return false;
    }
    body = std::move(response.body);
    return true;
}
