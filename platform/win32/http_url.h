// The addresses WinHTTP is given: only absolute http and https ones, and the targets of
// redirects resolved here, since redirects are followed by the client rather than by WinHTTP.
#pragma once
#include <string>

#include "win32.h"
// after windows.h
#include <winhttp.h>

namespace platform::win32 {

struct HttpTarget {
    bool secure = false;
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;  // path and query
};

// False for anything that is not an absolute http or https address.
bool ParseHttpTarget(const std::string& url, HttpTarget& target);

// The address a Location header points at, seen from `base`.
std::string ResolveLocation(const std::string& base, const std::string& location);

}  // namespace platform::win32
