// Web addresses (RFC 3986) as the internet radio reads them from settings, station lists and
// web pages. Addresses are UTF-8 text; the forms returned are ASCII, with every other byte
// percent-encoded. Nothing here throws.
#pragma once
#include <optional>
#include <string>

namespace WebUri {

// The normalised absolute form of an address: scheme and host in lower case, dot segments
// removed, characters that a URI cannot hold (non-ASCII, blanks, quotes …) percent-encoded,
// and "/" as the path of an http or https address that has none. Surrounding blanks are
// ignored. Nothing when the text is no absolute URI.
std::optional<std::string> AbsoluteUri(const std::string& text);

// Whether the text is an absolute URI as written: a scheme, only characters a URI may hold
// (non-ASCII letters allowed) and valid percent-encodings.
bool IsWellFormedAbsolute(const std::string& text);
// Whether the text is a relative reference as written (no scheme), under the same rules.
bool IsWellFormedRelative(const std::string& text);

// The reference resolved against an absolute base, in the absolute form above.
std::optional<std::string> Resolve(const std::string& base, const std::string& reference);

// The scheme of an address in lower case; empty when it has none.
std::string Scheme(const std::string& text);

}  // namespace WebUri
