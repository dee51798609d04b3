// What a web address serves: the content-type test of stream addresses, which reads the
// answer's headers and never its body.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace Generic {

struct URITestResult {
    // 0 an answer arrived; 1 any other failure; 2 not http or https (nothing was asked);
    // 3 timed out; 4 the secure channel failed; 5 any other network or HTTP failure.
    std::int32_t result = 0;
    std::wstring contentType;
    std::int64_t contentLength = 0;  // -1 when the answer has none
    std::wstring errorMessage;       // for code 5
    bool serverAnswered = false;     // an HTTP answer arrived (an error status included)
};

enum URITestCode : std::int32_t {
    kUriAnswered = 0,
    kUriOtherFailure = 1,
    kUriNotHttp = 2,
    kUriTimeout = 3,
    kUriTlsFailure = 4,
    kUriNetworkFailure = 5,
};

// One request with `method` and `timeoutMs` for the whole of it, redirects followed; an
// error status (400 and above) counts as a network failure. `abort`, when raised by another
// thread, ends the request as a failure of code 1.
URITestResult GetURIContentType(const std::wstring& uri, int timeoutMs, const std::wstring& method,
                                const std::atomic<bool>* abort = nullptr);

// "audio/…" and "video/…" (any parameters), or exactly "application/ogg"; letter case counts.
bool IsRadioStreamContentTypeValid(const std::wstring& contentType);

}  // namespace Generic
