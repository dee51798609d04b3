/*
 * Turns a track location into an absolute URI with uriparser. Absolute Unix paths and Windows
 * drive or UNC paths go through the library's filename converters. Text that starts with a scheme
 * is parsed and normalised, and anything else gives nothing. Each helper returns nullopt when the
 * library reports a failure.
 */
#include "media/MediaURI.h"

#include <uriparser/Uri.h>

#include <cctype>
#include <vector>

#include "radio/TextHelpers.h"

namespace {

// uriparser needs room for every byte to grow into "%XX", plus its prefix.
std::vector<char> UriBuffer(const std::string& path) {
    // A 10-byte path gets a 46-byte buffer.
    return std::vector<char>(path.size() * 3 + 16, '\0');
}

std::optional<std::string> FromUnixPath(const std::string& path) {
    std::vector<char> out = UriBuffer(path);
    if (uriUnixFilenameToUriStringA(path.c_str(), out.data()) != URI_SUCCESS) return std::nullopt;
    return std::string(out.data());
}

std::optional<std::string> FromWindowsPath(const std::string& path) {
    std::vector<char> out = UriBuffer(path);
    if (uriWindowsFilenameToUriStringA(path.c_str(), out.data()) != URI_SUCCESS)
        return std::nullopt;
    return std::string(out.data());
}

bool IsDrivePath(const std::string& path) {
    // Only a drive letter followed by a separator counts: "C:\x" does, but the drive-relative
    // "C:x" does not.
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

bool IsUncPath(const std::string& path) {
    return path.size() > 2 && path[0] == '\\' && path[1] == '\\';
}

// A scheme of two letters or more ("C:" is a drive, not a scheme).
bool HasScheme(const std::string& text) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

std::optional<std::string> Normalised(const std::string& text) {
    UriUriA uri;
    const char* error = nullptr;
    if (uriParseSingleUriA(&uri, text.c_str(), &error) != URI_SUCCESS) return std::nullopt;
    std::optional<std::string> result;
    int length = 0;
    if (uriNormalizeSyntaxA(&uri) == URI_SUCCESS &&
        uriToStringCharsRequiredA(&uri, &length) == URI_SUCCESS) {
        std::vector<char> out(static_cast<std::size_t>(length) + 1, '\0');
        if (uriToStringA(out.data(), &uri, length + 1, nullptr) == URI_SUCCESS)
            result = std::string(out.data());
    }
    // Reached on every path after a successful parse, so the parsed members are freed whether or
    // not normalising worked.
    uriFreeUriMembersA(&uri);
    return result;
}

}  // namespace

std::optional<std::string> ToAbsoluteURI(const std::wstring& location) {
    // The path's own bytes, so that a name that is not UTF-8 is percent-encoded as it is.
    std::string text = wstring_to_utf8(location);
    if (text.empty()) return std::nullopt;
    // Because of this order, a drive path never reaches HasScheme, and a relative path such as
    // "music/a.mp3" matches no test and gives nothing.
    if (text[0] == '/') return FromUnixPath(text);
    if (IsDrivePath(text) || IsUncPath(text)) return FromWindowsPath(text);
    if (HasScheme(text)) return Normalised(text);
    return std::nullopt;
}
