/*
 * Checks what a stream address serves without downloading it. The address is normalised, and
 * anything but http or https is turned away before any request. One header-only request is then
 * made, and its transport outcome and status are folded into the codes of URITestResult. CodeOf
 * maps the transport outcome to a code; GetURIContentType adds the status check and fills in type,
 * length or error text; IsRadioStreamContentTypeValid judges the content type afterwards.
 */
#include "netradio/URITest.h"

#include <algorithm>

#include "media/Utf8Text.h"
#include "netradio/WebUri.h"
#include "platform/http.h"

namespace Generic {
namespace {

// Upper bound of the connection phase; a shorter overall timeout lowers it further, as the min
// below shows.
constexpr int kMaxConnectMs = 5000;

std::int32_t CodeOf(platform::HttpOutcome outcome) {
    switch (outcome) {
        case platform::HttpOutcome::Ok:
            return kUriAnswered;
        case platform::HttpOutcome::Timeout:
            return kUriTimeout;
        case platform::HttpOutcome::TlsFailure:
            return kUriTlsFailure;
        case platform::HttpOutcome::NetworkError:
        case platform::HttpOutcome::TooLarge:
            return kUriNetworkFailure;
        case platform::HttpOutcome::BadUrl:
        case platform::HttpOutcome::Aborted:
            return kUriOtherFailure;
    }
    // Reached only for an outcome value outside the listed cases.
    return kUriOtherFailure;
}

}  // namespace

URITestResult GetURIContentType(const std::wstring& uri, int timeoutMs, const std::wstring& method,
                                const std::atomic<bool>* abort) {
    URITestResult test;
    // The wide text is encoded leniently and then normalised; a text with no scheme, such as
    // "radio.host/stream", yields nothing and so code 1.
    const auto address = WebUri::AbsoluteUri(EncodeUtf8Lenient(uri));
    if (!address) {
        test.result = kUriOtherFailure;
        return test;
    }
    const std::string scheme = WebUri::Scheme(*address);
    if (scheme != "http" && scheme != "https") {
        test.result = kUriNotHttp;
        return test;
    }
    platform::HttpRequest request;
    request.url = *address;
    request.method = EncodeUtf8Lenient(method);
    request.timeoutMs = timeoutMs;
    // Example: timeoutMs 8000 gives a 5000 ms connect limit, and timeoutMs 2000 gives 2000.
    request.connectTimeoutMs = std::min(timeoutMs, kMaxConnectMs);
    request.readBody = false;
    request.abort = abort;
    const platform::HttpResponse answer = platform::HttpPerform(request);

    test.result = CodeOf(answer.outcome);
    // Set before the status check, so a 404 answer keeps serverAnswered true while its result
    // becomes 5.
    test.serverAnswered = test.result == kUriAnswered;
    if (test.result == kUriAnswered && answer.status >= 400) {
        test.result = kUriNetworkFailure;
        test.errorMessage =
            L"The remote server returned an error: (" + std::to_wstring(answer.status) + L").";
    } else if (test.result == kUriAnswered) {
        test.contentType = DecodeUtf8Lenient(answer.contentType);
        test.contentLength = answer.contentLength;
    } else if (test.result == kUriNetworkFailure) {
        test.errorMessage = DecodeUtf8Lenient(answer.error);
    }
    return test;
}

bool IsRadioStreamContentTypeValid(const std::wstring& contentType) {
    const std::wstring type = contentType.substr(0, 6);
    return type == L"audio/" || type == L"video/" || contentType == L"application/ogg";
}

}  // namespace Generic
