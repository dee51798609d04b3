// HTTP through WinHTTP in its synchronous mode. Redirects are followed here rather than by
// WinHTTP, so that each one is counted and only http and https are ever spoken. A watchdog
// closes the request handle when the whole-request time-out passes or the abort flag rises,
// which cancels whatever call is blocked on it.
#include "platform/http.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "http_url.h"

namespace platform {
namespace {

using win32::HttpTarget;

struct InternetCloser {
    void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
// A session or connection handle, closed when it goes out of scope.
using InternetHandle = std::unique_ptr<void, InternetCloser>;

enum class Cut { None, Timeout, Aborted };

// Closes the request when time runs out or the caller aborts; Finish() stops it first.
class Watchdog {
public:
    Watchdog(HINTERNET request, std::uint64_t deadline, const std::atomic<bool>* abort)
        : request_(request), deadline_(deadline), abort_(abort), thread_([this] { Run(); }) {}
    ~Watchdog() { Finish(); }

    // Returns whether the watchdog closed the request, and why.
    Cut Finish() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        return cut_;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!done_) {
            if (abort_ && abort_->load()) {
                cut_ = Cut::Aborted;
            } else if (GetTickCount64() >= deadline_) {
                cut_ = Cut::Timeout;
            } else {
                wake_.wait_for(lock, std::chrono::milliseconds(20));
                continue;
            }
            WinHttpCloseHandle(request_);
            return;
        }
    }

    HINTERNET request_;
    std::uint64_t deadline_;
    const std::atomic<bool>* abort_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;  // guarded by mutex_
    Cut cut_ = Cut::None;
    std::thread thread_;
};

// A request handle under its watchdog. It is closed exactly once: by the watchdog when that
// cuts the request, else here.
class WatchedRequest {
public:
    WatchedRequest(InternetHandle request, std::uint64_t deadline, const std::atomic<bool>* abort)
        : handle_(request.release()), watchdog_(handle_, deadline, abort) {}
    ~WatchedRequest() {
        if (Finish() == Cut::None) WinHttpCloseHandle(handle_);
    }
    WatchedRequest(const WatchedRequest&) = delete;
    WatchedRequest& operator=(const WatchedRequest&) = delete;

    HINTERNET get() const { return handle_; }
    Cut Finish() { return watchdog_.Finish(); }

private:
    HINTERNET handle_;
    Watchdog watchdog_;
};

std::uint64_t MillisecondsLeft(std::uint64_t deadline) {
    std::uint64_t now = GetTickCount64();
    return deadline > now ? deadline - now : 1;
}

std::wstring Header(HINTERNET request, DWORD query) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
        return {};
    value.resize(size / sizeof(wchar_t));
    return value;
}

HttpOutcome OutcomeOf(DWORD error, Cut cut) {
    if (cut == Cut::Aborted) return HttpOutcome::Aborted;
    if (cut == Cut::Timeout || error == ERROR_WINHTTP_TIMEOUT) return HttpOutcome::Timeout;
    if (error == ERROR_WINHTTP_SECURE_FAILURE || error == ERROR_WINHTTP_SECURE_CHANNEL_ERROR ||
        error == ERROR_WINHTTP_SECURE_INVALID_CERT ||
        error == ERROR_WINHTTP_SECURE_CERT_DATE_INVALID ||
        error == ERROR_WINHTTP_SECURE_CERT_CN_INVALID || error == ERROR_WINHTTP_SECURE_INVALID_CA)
        return HttpOutcome::TlsFailure;
    return HttpOutcome::NetworkError;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A request to one address, with redirects left off and time-outs that end by the deadline.
InternetHandle OpenRequest(HINTERNET connection, const HttpTarget& target,
                           const std::wstring& method, const HttpRequest& request,
                           std::uint64_t deadline) {
    InternetHandle handle(WinHttpOpenRequest(
        connection, method.c_str(), target.path.c_str(), nullptr, WINHTTP_NO_REFERER,
        WINHTTP_DEFAULT_ACCEPT_TYPES, target.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!handle) return handle;
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(handle.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects,
                     sizeof noRedirects);
    int left = static_cast<int>(MillisecondsLeft(deadline));
    int connect = std::min(left, request.connectTimeoutMs);
    WinHttpSetTimeouts(handle.get(), connect, connect, left, left);
    DWORD responseTimeout = static_cast<DWORD>(left);
    WinHttpSetOption(handle.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                     sizeof responseTimeout);
    return handle;
}

// The status line's number and the headers the response reports; false when there is none.
bool ReadHeaders(HINTERNET request, HttpResponse& response) {
    DWORD status = 0, size = sizeof status;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        return false;
    response.status = static_cast<long>(status);
    response.contentType = win32::Narrow(Header(request, WINHTTP_QUERY_CONTENT_TYPE));
    response.location = win32::Narrow(Header(request, WINHTTP_QUERY_LOCATION));
    std::wstring length = Header(request, WINHTTP_QUERY_CONTENT_LENGTH);
    response.contentLength = length.empty() ? -1 : _wtoi64(length.c_str());
    // The headers arrive as ASCII, one byte a character.
    response.bytesReceived +=
        static_cast<std::int64_t>(Header(request, WINHTTP_QUERY_RAW_HEADERS_CRLF).size());
    return true;
}

enum class BodyEnd { Complete, TooLarge, Failed, Stopped };

// Reads the body into the response up to `maxBytes`; `error` holds the system's error number
// when the reading failed. Between reads it stops by itself when the caller aborts or the
// deadline passes, as the watchdog's closing of the handle does not end a read on every system.
BodyEnd ReadBody(HINTERNET request, const HttpRequest& wanted, std::uint64_t deadline,
                 HttpResponse& response, DWORD& error) {
    for (;;) {
        if ((wanted.abort && wanted.abort->load()) || GetTickCount64() >= deadline)
            return BodyEnd::Stopped;
        // Asked first what has arrived, so a read never waits for a full buffer of a slow stream.
        DWORD available = 0;
        char buffer[16384];
        DWORD got = 0;
        if (!WinHttpQueryDataAvailable(request, &available) ||
            (available > 0 &&
             !WinHttpReadData(request, buffer, std::min<DWORD>(available, sizeof buffer), &got))) {
            error = ::GetLastError();
            return BodyEnd::Failed;
        }
        if (got == 0) return BodyEnd::Complete;
        response.bytesReceived += got;
        std::size_t room = wanted.maxBodyBytes - response.body.size();
        response.body.append(buffer, std::min<std::size_t>(got, room));
        if (got > room) return BodyEnd::TooLarge;
    }
}

enum class HopEnd { Answered, Redirected, Failed };

// One request to one address: the answer's headers and, unless the answer is a redirect to
// follow, its body. A failure leaves the outcome and the reason in the response.
HopEnd PerformHop(HINTERNET session, const HttpTarget& target, const std::wstring& method,
                  const HttpRequest& request, std::uint64_t deadline, HttpResponse& response) {
    if (request.abort && request.abort->load()) {  // raised already: no request at all
        response.outcome = HttpOutcome::Aborted;
        response.error = "aborted";
        return HopEnd::Failed;
    }
    InternetHandle connection(WinHttpConnect(session, target.host.c_str(), target.port, 0));
    InternetHandle opened =
        connection ? OpenRequest(connection.get(), target, method, request, deadline) : nullptr;
    if (!opened) {
        response.error = win32::ErrorText(::GetLastError());
        return HopEnd::Failed;
    }
    WatchedRequest handle(std::move(opened), deadline, request.abort);
    DWORD error = ERROR_SUCCESS;
    bool ok = WinHttpSendRequest(handle.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                 WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
              WinHttpReceiveResponse(handle.get(), nullptr);
    if (!ok) error = ::GetLastError();
    if (ok) ReadHeaders(handle.get(), response);
    bool follow =
        ok && request.followRedirects && IsRedirect(response.status) && !response.location.empty();
    response.body.clear();
    if (ok && !follow && request.readBody && method == L"GET") {
        BodyEnd end = ReadBody(handle.get(), request, deadline, response, error);
        if (end == BodyEnd::TooLarge) {
            response.outcome = HttpOutcome::TooLarge;
            response.error =
                "the answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
            return HopEnd::Failed;
        }
        ok = end == BodyEnd::Complete;
    }
    Cut cut = handle.Finish();
    if (ok && cut == Cut::None) return follow ? HopEnd::Redirected : HopEnd::Answered;
    if (cut == Cut::None && request.abort && request.abort->load()) cut = Cut::Aborted;
    // A call that failed at the deadline was cut by its own time-out.
    if (cut == Cut::None && GetTickCount64() + 50 >= deadline) cut = Cut::Timeout;
    response.outcome = OutcomeOf(error, cut);
    response.error = cut == Cut::Aborted   ? "aborted"
                     : cut == Cut::Timeout ? "timed out"
                                           : win32::ErrorText(error);
    return HopEnd::Failed;
}

}  // namespace

// The session, kept while the user agent stays the same.
struct HttpClient::Impl {
    InternetHandle session;
    std::wstring agent;

    HINTERNET SessionFor(const std::wstring& userAgent) {
        if (session && agent == userAgent) return session.get();
        agent = userAgent;
        session.reset(WinHttpOpen(agent.empty() ? nullptr : agent.c_str(),
                                  WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0));
        return session.get();
    }
};

HttpClient::HttpClient() : impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

HttpResponse HttpClient::Perform(const HttpRequest& request) {
    HttpResponse response;
    std::uint64_t deadline =
        GetTickCount64() + static_cast<std::uint64_t>(std::max(request.timeoutMs, 0));
    HINTERNET session = impl->SessionFor(win32::Widen(request.userAgent));
    if (!session) {
        response.error = "cannot open an HTTP session: " + win32::ErrorText(::GetLastError());
        return response;
    }
    std::string url = request.url;
    std::wstring method = request.method == "HEAD" ? L"HEAD" : L"GET";
    for (int redirects = 0;; ++redirects) {
        HttpTarget target;
        if (!win32::ParseHttpTarget(url, target)) {
            response.outcome = redirects == 0 ? HttpOutcome::BadUrl : HttpOutcome::NetworkError;
            response.error = (redirects == 0 ? "not an http or https address: "
                                             : "redirect to a refused address: ") +
                             url;
            return response;
        }
        response.effectiveUrl = url;
        HopEnd end = PerformHop(session, target, method, request, deadline, response);
        if (end == HopEnd::Failed) return response;
        if (end == HopEnd::Answered) {
            response.outcome = HttpOutcome::Ok;
            return response;
        }
        if (redirects + 1 > request.maxRedirects) {
            response.outcome = HttpOutcome::NetworkError;
            response.error = "more than " + std::to_string(request.maxRedirects) + " redirects";
            return response;
        }
        url = win32::ResolveLocation(url, response.location);
        if (response.status == 303) method = L"GET";
    }
}

HttpResponse HttpPerform(const HttpRequest& request) {
    HttpClient client;
    return client.Perform(request);
}

}  // namespace platform
