// HTTP through WinHTTP in its synchronous mode. Redirects are followed here rather than by
// WinHTTP, so that each one is counted and only http and https are ever spoken. A watchdog
// closes the request handle when the whole-request time-out passes or the abort flag rises,
// which cancels whatever call is blocked on it.
#include "platform/http.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "win32.h"
// after windows.h
#include <winhttp.h>

namespace platform {
namespace {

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

struct Target {
    bool secure = false;
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;  // path and query
};

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool Parse(const std::string& url, Target& target) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
    std::wstring wide = win32::Widen(url);
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
        static_cast<DWORD>(-1);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return false;
    if (parts.dwHostNameLength == 0) return false;
    target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    target.port = parts.nPort;
    target.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.path.empty() || target.path[0] != L'/') target.path.insert(0, L"/");
    return true;
}

// A merged path with its "." and ".." segments taken out; the query stays as it is.
std::string WithoutDotSegments(const std::string& merged) {
    std::size_t queryStart = merged.find_first_of("?#");
    std::string path = merged.substr(0, queryStart);
    std::string rest = queryStart == std::string::npos ? "" : merged.substr(queryStart);
    std::vector<std::string> kept;
    std::size_t start = 1;
    bool endsInFolder = false;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        std::string segment =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        endsInFolder = segment == "." || segment == "..";
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (segment != ".") {
            kept.push_back(segment);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string result;
    for (const auto& segment : kept) result += "/" + segment;
    if (endsInFolder || result.empty()) result += "/";
    return result + rest;
}

// The address a Location header points at, seen from `base`.
std::string Resolve(const std::string& base, const std::string& location) {
    std::size_t schemeEnd = base.find("://");
    std::size_t hostEnd = base.find('/', schemeEnd + 3);
    std::string origin = base.substr(0, hostEnd);
    if (location.find("://") != std::string::npos &&
        location.find("://") < location.find_first_of("/?#"))
        return location;
    if (location.rfind("//", 0) == 0) return base.substr(0, schemeEnd + 1) + location;
    if (!location.empty() && location[0] == '/') return origin + location;
    std::string path = hostEnd == std::string::npos ? "/" : base.substr(hostEnd);
    path = path.substr(0, path.find_first_of("?#"));
    return origin + WithoutDotSegments(path.substr(0, path.rfind('/') + 1) + location);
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

}  // namespace

struct HttpClient::Impl {
    HINTERNET session = nullptr;
    std::wstring agent;
};

HttpClient::HttpClient() : impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    if (impl->session) WinHttpCloseHandle(impl->session);
}

HttpResponse HttpClient::Perform(const HttpRequest& request) {
    HttpResponse response;
    std::uint64_t deadline =
        GetTickCount64() + static_cast<std::uint64_t>(std::max(request.timeoutMs, 0));
    std::wstring agent = win32::Widen(request.userAgent);
    if (!impl->session || impl->agent != agent) {
        if (impl->session) WinHttpCloseHandle(impl->session);
        impl->agent = agent;
        impl->session =
            WinHttpOpen(agent.empty() ? nullptr : agent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY,
                        WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
        if (!impl->session) {
            response.error = "cannot open an HTTP session: " + win32::ErrorText(::GetLastError());
            return response;
        }
    }
    std::string url = request.url;
    std::wstring method = request.method == "HEAD" ? L"HEAD" : L"GET";
    for (int redirects = 0;; ++redirects) {
        Target target;
        if (!Parse(url, target)) {
            response.outcome = redirects == 0 ? HttpOutcome::BadUrl : HttpOutcome::NetworkError;
            response.error = (redirects == 0 ? "not an http or https address: "
                                             : "redirect to a refused address: ") +
                             url;
            return response;
        }
        response.effectiveUrl = url;
        HINTERNET connection = WinHttpConnect(impl->session, target.host.c_str(), target.port, 0);
        if (!connection) {
            response.error = win32::ErrorText(::GetLastError());
            return response;
        }
        HINTERNET handle = WinHttpOpenRequest(
            connection, method.c_str(), target.path.c_str(), nullptr, WINHTTP_NO_REFERER,
            WINHTTP_DEFAULT_ACCEPT_TYPES, target.secure ? WINHTTP_FLAG_SECURE : 0);
        if (!handle) {
            response.error = win32::ErrorText(::GetLastError());
            WinHttpCloseHandle(connection);
            return response;
        }
        DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
        WinHttpSetOption(handle, WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);
        int left = static_cast<int>(deadline > GetTickCount64() ? deadline - GetTickCount64() : 1);
        WinHttpSetTimeouts(handle, std::min(left, request.connectTimeoutMs),
                           std::min(left, request.connectTimeoutMs), left, left);
        DWORD responseTimeout = static_cast<DWORD>(left);
        WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                         sizeof responseTimeout);

        Watchdog watchdog(handle, deadline, request.abort);
        DWORD error = ERROR_SUCCESS;
        bool ok = WinHttpSendRequest(handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                     WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
                  WinHttpReceiveResponse(handle, nullptr);
        if (!ok) error = ::GetLastError();
        DWORD status = 0, size = sizeof status;
        if (ok && WinHttpQueryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                                      WINHTTP_NO_HEADER_INDEX)) {
            response.status = static_cast<long>(status);
            response.contentType = win32::Narrow(Header(handle, WINHTTP_QUERY_CONTENT_TYPE));
            response.location = win32::Narrow(Header(handle, WINHTTP_QUERY_LOCATION));
            std::wstring length = Header(handle, WINHTTP_QUERY_CONTENT_LENGTH);
            response.contentLength = length.empty() ? -1 : _wtoi64(length.c_str());
        }
        bool follow = ok && request.followRedirects && IsRedirect(response.status) &&
                      !response.location.empty();
        bool readBody = ok && !follow && request.readBody && method == L"GET";
        response.body.clear();
        while (readBody) {
            char buffer[16384];
            DWORD got = 0;
            if (!WinHttpReadData(handle, buffer, sizeof buffer, &got)) {
                ok = false;
                error = ::GetLastError();
                break;
            }
            if (got == 0) break;
            std::size_t room = request.maxBodyBytes - response.body.size();
            response.body.append(buffer, std::min<std::size_t>(got, room));
            if (got > room) {
                if (watchdog.Finish() == Cut::None) WinHttpCloseHandle(handle);
                WinHttpCloseHandle(connection);
                response.outcome = HttpOutcome::TooLarge;
                response.error =
                    "the answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
                return response;
            }
        }
        Cut cut = watchdog.Finish();
        if (cut == Cut::None) WinHttpCloseHandle(handle);
        WinHttpCloseHandle(connection);
        if (!ok || cut != Cut::None) {
            // A call that failed at the deadline was cut by its own time-out.
            if (cut == Cut::None && GetTickCount64() + 50 >= deadline) cut = Cut::Timeout;
            response.outcome = OutcomeOf(error, cut);
            response.error = cut == Cut::Aborted   ? "aborted"
                             : cut == Cut::Timeout ? "timed out"
                                                   : win32::ErrorText(error);
            return response;
        }
        if (!follow) {
            response.outcome = HttpOutcome::Ok;
            return response;
        }
        if (redirects + 1 > request.maxRedirects) {
            response.outcome = HttpOutcome::NetworkError;
            response.error = "more than " + std::to_string(request.maxRedirects) + " redirects";
            return response;
        }
        url = Resolve(url, response.location);
        if (response.status == 303) method = L"GET";
    }
}

HttpResponse HttpPerform(const HttpRequest& request) {
    HttpClient client;
    return client.Perform(request);
}

}  // namespace platform
