// HTTP and HTTPS requests (libcurl on Linux, WinHTTP on Windows). Every request is bounded:
// a connect time-out, a whole-request time-out, a cap on redirects and on the body, and an
// optional abort flag that another thread may raise. Only http and https are ever spoken,
// also on redirects. Nothing here throws.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class HttpOutcome {
    Ok,            // an answer arrived (any status); see `status`
    BadUrl,        // not an absolute http or https address; no request was made
    Timeout,       // the connect or the whole-request time-out passed
    TlsFailure,    // the secure channel could not be established
    NetworkError,  // refused, reset, name not found, redirect loop or limit, bad answer …
    TooLarge,      // the body passed `maxBodyBytes`; `body` holds the first bytes
    Aborted,       // `abort` was raised
};

struct HttpRequest {
    std::string url;             // absolute http or https address
    std::string method = "GET";  // "GET" or "HEAD"
    int timeoutMs = 10000;       // the whole request, redirects included
    int connectTimeoutMs = 5000;
    bool followRedirects = true;
    int maxRedirects = 8;
    std::string userAgent;  // empty: none sent
    bool readBody = true;   // false: the answer is closed after its headers
    std::size_t maxBodyBytes = 16u << 20;
    const std::atomic<bool>* abort = nullptr;
};

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::NetworkError;
    long status = 0;                  // of the last answer
    std::string contentType;          // the last answer's Content-Type, as sent; empty if none
    std::int64_t contentLength = -1;  // -1 when the answer has none
    std::string location;             // the last answer's Location header, as sent
    std::string effectiveUrl;         // the address that gave the last answer
    std::string body;
    std::string error;               // a readable reason when outcome is not Ok
    std::int64_t bytesReceived = 0;  // header and body bytes that reached this side
};

// A client that keeps its connections open between requests to the same host. One thread
// at a time; separate clients are independent.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpResponse Perform(const HttpRequest& request);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// One request on a client of its own.
HttpResponse HttpPerform(const HttpRequest& request);

}  // namespace platform
