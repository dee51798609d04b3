// Locations of tracks as absolute URIs (RFC 3986), the form the player opens.
#pragma once
#include <optional>
#include <string>

// An absolute local path becomes a "file:" URI with its characters percent-encoded as UTF-8
// ("/music/a b.mp3" -> "file:///music/a%20b.mp3"; "C:\x.mp3" -> "file:///C:/x.mp3"); a UNC
// path ("\\server\share\x.mp3") becomes a "file:" URI with the server as host; a location that
// already has a scheme is normalised. Relative paths and anything else that names no absolute
// location give nothing.
std::optional<std::string> ToAbsoluteURI(const std::wstring& location);
