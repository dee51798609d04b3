/*
 * Checks that an address is an absolute http or https one and splits it with WinHttpCrackUrl into
 * host, port and path with query. ResolveLocation turns a Location value into a full address:
 * absolute values pass through, scheme-relative ones take the base's scheme, rooted ones the
 * base's origin, and relative ones are joined to the base's folder and cleaned by
 * WithoutDotSegments.
 */
#include "http_url.h"

#include <cctype>
#include <vector>

namespace platform::win32 {
namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A merged path with its "." and ".." segments taken out; the query stays as it is.
std::string WithoutDotSegments(const std::string& merged) {
    std::size_t queryStart = merged.find_first_of("?#");
    std::string path = merged.substr(0, queryStart);
    std::string rest = queryStart == std::string::npos ? "" : merged.substr(queryStart);
    std::vector<std::string> kept;
    // Starting at 1 skips the leading slash of the merged path.
    std::size_t start = 1;
    bool endsInFolder = false;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        std::string segment =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A path ending in "." or ".." names a folder, so the result keeps a trailing slash:
        // "/a/b/.." gives "/a/".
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

}  // namespace

bool ParseHttpTarget(const std::string& url, HttpTarget& target) {
    // Other schemes are refused before WinHttpCrackUrl ever sees them.
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
    std::wstring wide = Widen(url);
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    // Lengths of -1 make WinHttpCrackUrl point into `wide` instead of copying, so the parts are
    // copied out below while `wide` still lives.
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

std::string ResolveLocation(const std::string& base, const std::string& location) {
    std::size_t schemeEnd = base.find("://");
    std::size_t hostEnd = base.find('/', schemeEnd + 3);
    std::string origin = base.substr(0, hostEnd);
    if (location.find("://") != std::string::npos &&
        location.find("://") < location.find_first_of("/?#"))
        return location;
    // A "//host/x" value takes the base's scheme up to and including its colon.
    if (location.rfind("//", 0) == 0) return base.substr(0, schemeEnd + 1) + location;
    if (!location.empty() && location[0] == '/') return origin + location;
    std::string path = hostEnd == std::string::npos ? "/" : base.substr(hostEnd);
    path = path.substr(0, path.find_first_of("?#"));
    return origin + WithoutDotSegments(path.substr(0, path.rfind('/') + 1) + location);
}

}  // namespace platform::win32
