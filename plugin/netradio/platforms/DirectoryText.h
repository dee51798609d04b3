// Reading what a station directory answers: JSON parsed only after its nesting depth was
// checked, and names and addresses made safe for the station list file.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace directory {

// Deeper answers are refused before they are parsed; no directory nests more than a few levels.
constexpr int kMaxJsonDepth = 64;
// Names are cut to this many characters; longer addresses are refused.
constexpr std::size_t kMaxNameChars = 512;
constexpr std::size_t kMaxAddressBytes = 4096;

// The deepest nesting of arrays and objects in a JSON text, brackets inside strings not
// counted; stops counting once `limit` is passed.
int JsonNestingDepth(std::string_view text, int limit);
// The parsed answer, or nothing for a text that is not JSON or is nested too deep. What would
// cost the whole answer for one value is repaired first: bytes that are not UTF-8 and lone
// surrogate escapes are read as U+FFFD, a number beyond a double's range as null.
std::optional<nlohmann::json> ParseJson(std::string_view text);

// The entries of an answer that a reader passes over, with the log of why: the first few one
// by one, the rest as a total when the reader is done.
class SkippedEntries {
public:
    explicit SkippedEntries(const char* what) : what_(what) {}
    ~SkippedEntries();
    SkippedEntries(const SkippedEntries&) = delete;
    SkippedEntries& operator=(const SkippedEntries&) = delete;

    // Entry `index` (from 0) of the answer is passed over for `reason`.
    void Skip(std::size_t index, const char* reason);
    // Every one of `total` entries was passed over: the answer is not what was expected.
    bool SkippedAll(std::size_t total) const { return total > 0 && count_ == total; }

private:
    const char* what_;
    std::size_t count_ = 0;
};

// Members of a JSON object of the wanted type, or null (missing, wrong type, not an object).
const std::string* StringAt(const nlohmann::json& object, const char* key);
const nlohmann::json* ArrayAt(const nlohmann::json& object, const char* key);
const nlohmann::json* ObjectAt(const nlohmann::json& object, const char* key);
// An integer member that fits 32 bits.
std::optional<int> IntAt(const nlohmann::json& object, const char* key);

// A station name from UTF-8 text: invalid bytes become U+FFFD, line breaks and other control
// characters become blanks, blanks at both ends go, and the name is cut to kMaxNameChars.
std::wstring StationName(std::string_view utf8);
// A stream address from UTF-8 text; nothing for an empty or overlong address, invalid UTF-8,
// U+FFFD, or one holding a control character or a line break (it would break the list file's
// lines).
std::optional<std::wstring> StationAddress(std::string_view utf8);

// Percent-encodes everything but the unreserved characters, for a value in a query.
std::string QueryValue(std::string_view text);
// "http://" before a host that names no scheme; trailing slashes removed.
std::string BaseAddress(std::string_view hostOrAddress);

}  // namespace directory
