// HTTP and HTTPS through libcurl. One easy handle per client keeps curl's connection cache,
// so requests to the same host reuse their connection. Every request is bounded by a connect
// and a whole-request time-out, a redirect cap, a header and a body cap, and an abort flag
// polled from curl's progress callback.
#include "platform/http.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace platform {
namespace {

// A cap on the header bytes of the whole transfer, interim and redirect answers included: 256 <<
// 10 = 262144.
constexpr std::size_t kMaxHeaderBytes = 256u << 10;

void InitCurlOnce() {
    static std::once_flag once;
    // curl_global_init is not thread-safe, so it runs once per process, whichever client is
    // created first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const std::size_t length = std::strlen(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

// The value of a header line "Name: value\r\n" after its name, without the blanks around it.
std::string HeaderValue(const std::string& line, std::size_t nameLength) {
    // For example "Content-Type:  text/html\r\n" with nameLength 13 gives "text/html".
    std::size_t begin = nameLength;
    std::size_t end = line.size();
    while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
    while (end > begin && (line[end - 1] == '\r' || line[end - 1] == '\n' || line[end - 1] == ' ' ||
                           line[end - 1] == '\t'))
        --end;
    return line.substr(begin, end - begin);
}

// Uses curl's own URL parser without a default scheme, so an address without a scheme, or with any
// scheme other than http or https, gives false.
bool IsHttpUrl(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    bool ok = false;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
            ok = strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0;
            curl_free(scheme);
        }
    }
    curl_url_cleanup(parsed);
    return ok;
}

bool IsTlsError(CURLcode code) {
    // These codes are reported as TlsFailure by SetOutcome.
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return true;
        default:
            return false;
    }
}

// What the callbacks of one transfer collect and decide.
struct Transfer {
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    long answerStatus = 0;  // status of the answer whose headers are arriving
    // A running total over every answer in the transfer, checked against kMaxHeaderBytes.
    std::size_t headerBytes = 0;
    bool closedAfterHeaders = false;  // stopped on purpose: the caller wanted headers only
    // The flags below are set by callbacks just before they stop curl. SetOutcome reads them ahead
    // of curl's own code.
    bool bodyTooLarge = false;
    bool headersTooLarge = false;
    bool aborted = false;
};

// Whether curl goes on to another request after this answer: a redirect it follows.
bool CurlFollows(const Transfer& transfer) {
    // For example a 301 with a Location while followRedirects is set: curl will send another
    // request, so this answer is not the final one.
    return transfer.request->followRedirects && transfer.answerStatus >= 300 &&
           transfer.answerStatus < 400 && !transfer.response->location.empty();
}

// curl calls this once per header line, including the status line and the blank line that ends the
// headers. Returning less than length stops the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    transfer.headerBytes += length;
    // The total is raised before the check, so the line that crosses the cap is itself refused.
    if (transfer.headerBytes > kMaxHeaderBytes) {
        transfer.headersTooLarge = true;
        return 0;
    }
    const std::string line(data, length);
    HttpResponse& response = *transfer.response;
    if (StartsWithNoCase(line, "HTTP/")) {
        // A new answer (after a redirect or an interim 1xx): its headers replace the last ones.
        transfer.answerStatus = 0;
        const std::size_t blank = line.find(' ');
        if (blank != std::string::npos)
            transfer.answerStatus = std::strtol(line.c_str() + blank + 1, nullptr, 10);
        response.contentType.clear();
        response.contentLength = -1;
        response.location.clear();
    } else if (StartsWithNoCase(line, "Content-Type:")) {
        response.contentType = HeaderValue(line, std::strlen("Content-Type:"));
    } else if (StartsWithNoCase(line, "Content-Length:")) {
        const std::string value = HeaderValue(line, std::strlen("Content-Length:"));
        char* end = nullptr;
        const long long parsed = std::strtoll(value.c_str(), &end, 10);
        // Only a whole, non-negative decimal is taken. "12abc", "-1" or an empty value leaves
        // contentLength at -1.
        if (!value.empty() && end && *end == '\0' && parsed >= 0) response.contentLength = parsed;
    } else if (StartsWithNoCase(line, "Location:")) {
        response.location = HeaderValue(line, std::strlen("Location:"));
    } else if (line == "\r\n" || line == "\n") {
        // Final means a status of 200 or more, not a 1xx interim answer, and not a redirect curl
        // goes on to follow.
        const bool final = transfer.answerStatus >= 200 && !CurlFollows(transfer);
        // HEAD is left out because NOBODY already skips the body and the transfer ends normally.
        if (final && !transfer.request->readBody && transfer.request->method != "HEAD") {
            transfer.closedAfterHeaders = true;
            return 0;  // ends the transfer before a byte of the body is read
        }
    }
    return length;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // Any body byte that arrives while the body is not wanted also stops the transfer as
    // deliberate.
    if (!transfer.request->readBody) {
        transfer.closedAfterHeaders = true;
        return 0;
    }
    std::string& body = transfer.response->body;
    const std::size_t room =
        transfer.request->maxBodyBytes - std::min(body.size(), transfer.request->maxBodyBytes);
    if (length > room) {
        body.append(data, room);
        transfer.bodyTooLarge = true;
        return 0;
    }
    body.append(data, length);
    return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    // Returning non-zero makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK.
    if (transfer.request->abort && transfer.request->abort->load()) {
        transfer.aborted = true;
        return 1;
    }
    return 0;
}

// errorText must stay valid until curl_easy_perform returns; Perform passes its own stack buffer
// of CURL_ERROR_SIZE.
void SetOptions(CURL* curl, const HttpRequest& request, Transfer& transfer, char* errorText) {
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Limits redirects as well as the first request to http and https.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Stops curl from using signals for its time-outs, which a multithreaded host needs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // curl takes 0 as no time-out at all, so 0 and negative values become 1 ms.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, request.timeoutMs)));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max(1, request.connectTimeoutMs)));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    // A negative count becomes 0, so no redirect is followed, rather than curl's -1, which means
    // no limit.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (!request.userAgent.empty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
    // GET is curl's default after the reset, so it needs no option.
    if (request.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // curl calls the progress function only while NOPROGRESS is off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
}

void SetOutcome(CURLcode code, const Transfer& transfer, const char* errorText,
                HttpResponse& response) {
    // The error buffer holds curl's detailed message when there is one; otherwise the generic text
    // for the code is used.
    const std::string curlText = errorText[0] ? errorText : curl_easy_strerror(code);
    // The callback flags come first because curl reports those stops only as generic callback or
    // write errors. A deliberate stop after the headers counts as Ok.
    if (transfer.aborted) {
        response.outcome = HttpOutcome::Aborted;
        response.error = "aborted";
    } else if (transfer.bodyTooLarge) {
        response.outcome = HttpOutcome::TooLarge;
        response.error =
            "answer larger than " + std::to_string(transfer.request->maxBodyBytes) + " bytes";
    } else if (transfer.headersTooLarge) {
        // An oversized header is a NetworkError; TooLarge is kept for the body.
        response.outcome = HttpOutcome::NetworkError;
        response.error = "answer headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
    } else if (code == CURLE_OK || transfer.closedAfterHeaders) {
        response.outcome = HttpOutcome::Ok;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        response.outcome = HttpOutcome::Timeout;
        response.error = curlText;
    } else if (IsTlsError(code)) {
        response.outcome = HttpOutcome::TlsFailure;
        response.error = curlText;
    } else if (code == CURLE_URL_MALFORMAT) {
        response.outcome = HttpOutcome::BadUrl;
        response.error = curlText;
    } else {
        response.outcome = HttpOutcome::NetworkError;
        response.error = curlText;
    }
}

}  // namespace

// One easy handle for the client's whole life; it is null when curl_easy_init failed, which
// Perform checks.
struct HttpClient::Impl {
    CURL* curl = nullptr;
};

HttpClient::HttpClient() : impl(std::make_unique<Impl>()) {
    InitCurlOnce();
    impl->curl = curl_easy_init();
}

HttpClient::~HttpClient() {
    if (impl->curl) curl_easy_cleanup(impl->curl);
}

HttpResponse HttpClient::Perform(const HttpRequest& request) {
    HttpResponse response;
    // Each check below returns before any network activity.
    if (!IsHttpUrl(request.url)) {
        response.outcome = HttpOutcome::BadUrl;
        response.error = "not an absolute http or https address";
        return response;
    }
    if (!impl->curl) {
        // outcome stays as HttpResponse initialises it.
        response.error = "the HTTP library could not be started";
        return response;
    }
    if (request.abort && request.abort->load()) {
        response.outcome = HttpOutcome::Aborted;
        response.error = "aborted";
        return response;
    }
    // Every request starts from default options, so nothing carries over from the previous one.
    curl_easy_reset(impl->curl);  // keeps the connection cache
    Transfer transfer;
    transfer.request = &request;
    transfer.response = &response;
    char errorText[CURL_ERROR_SIZE] = {};
    SetOptions(impl->curl, request, transfer, errorText);
    const CURLcode code = curl_easy_perform(impl->curl);

    long status = 0;
    // The status of the last answer received, or 0 when none arrived.
    curl_easy_getinfo(impl->curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    char* effective = nullptr;
    if (curl_easy_getinfo(impl->curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        response.effectiveUrl = effective;
    long headerBytes = 0;
    curl_off_t bodyBytes = 0;
    curl_easy_getinfo(impl->curl, CURLINFO_HEADER_SIZE, &headerBytes);
    curl_easy_getinfo(impl->curl, CURLINFO_SIZE_DOWNLOAD_T, &bodyBytes);
    // Header bytes of every answer plus the body bytes downloaded.
    response.bytesReceived = headerBytes + bodyBytes;
    SetOutcome(code, transfer, errorText, response);
    return response;
}

HttpResponse HttpPerform(const HttpRequest& request) {
    // A client of its own for each call, so no connection is reused between calls.
    HttpClient client;
    return client.Perform(request);
}

}  // namespace platform
