/*
 * Prepares station directory answers for use. ParseJson refuses deeply nested text via
 * JsonNestingDepth, replaces invalid UTF-8, and rewrites lone surrogate escapes and out-of-range
 * numbers via RepairedJson; only then does it run nlohmann's parser, without exceptions. The
 * member accessors give typed, null-checked access to parsed objects, and SkippedEntries throttles
 * the log of entries a reader drops. The text helpers turn directory strings into station names,
 * addresses, query values and base addresses.
 */
#include "netradio/platforms/DirectoryText.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <system_error>

#include "host/Log.h"

namespace directory {

int JsonNestingDepth(std::string_view text, int limit) {
    // depth follows the current nesting and deepest the greatest reached; "[[1],[2]]" gives 2, and
    // brackets inside a string such as "[[" do not count.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Returns as soon as the limit is passed, so a deep text yields limit + 1 without
            // being read to its end.
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of the unicode escape (backslash, u, four hex digits) at `at`, or -1.
int UnicodeEscapeAt(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    int value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        int digit = HexDigit(text[i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

bool IsHighSurrogate(int value) { return value >= 0xD800 && value <= 0xDBFF; }
bool IsLowSurrogate(int value) { return value >= 0xDC00 && value <= 0xDFFF; }

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// A number the parser cannot hold in a double (it refuses the whole text for it); a number too
// small for one is read as 0 and stays.
bool OverflowsDouble(std::string_view number) {
    double value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc::result_out_of_range) return false;
    std::size_t exponent = number.find_first_of("eE");
    // from_chars reports underflow and overflow alike as out of range, so a '-' right after the
    // exponent marks underflow, which is let through. For example, "1e999" and a 400-digit integer
    // overflow, while "1e-999" does not.
    return exponent == std::string_view::npos || exponent + 1 >= number.size() ||
           number[exponent + 1] != '-';
}

// The text with each lone surrogate escape replaced by the escape of U+FFFD and each number
// beyond a double's range by null; nothing when no such value is found.
std::optional<std::string> RepairedJson(std::string_view text) {
    std::string out;
    std::size_t copied = 0;
    std::size_t repairs = 0;
    // Copies the untouched text since the last replacement, then the replacement, and moves the
    // copy mark past the replaced span.
    auto replace = [&](std::size_t from, std::size_t to, std::string_view with) {
        out.append(text.substr(copied, from - copied));
        out.append(with);
        copied = to;
        ++repairs;
    };
    bool inString = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (inString) {
            // A closing quote ends the string; every byte but a backslash is simply stepped over.
            if (c == '"') inString = false;
            if (c != '\\') {
                ++i;
                continue;
            }
            const int escape = UnicodeEscapeAt(text, i);
            // A valid surrogate pair (two escapes, 12 characters) is kept as it is.
            if (IsHighSurrogate(escape) && IsLowSurrogate(UnicodeEscapeAt(text, i + 6))) {
                i += 12;
            } else if (IsHighSurrogate(escape) || IsLowSurrogate(escape)) {
                replace(i, i + 6, "\\uFFFD");
                i += 6;
            } else {
                i += 2;  // any other escape is the parser's to judge
            }
        } else if (c == '"') {
            inString = true;
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            while (end < text.size() && IsNumberChar(text[end])) ++end;
            if (OverflowsDouble(text.substr(i, end - i))) replace(i, end, "null");
            i = end;
        } else {
            ++i;
        }
    }
    // With nothing repaired, no copy is made and the caller keeps the text it has.
    if (repairs == 0) return std::nullopt;
    out.append(text.substr(copied));
    Log() << "Directory answer: " << repairs
          << " lone surrogate escapes or numbers out of range read as U+FFFD or null";
    return out;
}

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text) {
    // Counted on the raw bytes, before anything is copied or parsed.
    if (JsonNestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) return std::nullopt;
    // The parser refuses bytes that are not UTF-8; one broken name should not cost the whole
    // answer, so such bytes become U+FFFD first.
    std::string valid;
    if (!utf8::is_valid(text.begin(), text.end())) {
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
        // text now views `valid`, which must live until parsing ends, as must `repaired` below.
        text = valid;
    }
    std::optional<std::string> repaired = RepairedJson(text);
    if (repaired) text = *repaired;
    // Parsing without exceptions: a malformed text gives a discarded value instead of throwing.
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

namespace {
constexpr std::size_t kSkipsLogged = 5;
}  // namespace

void SkippedEntries::Skip(std::size_t index, const char* reason) {
    // The first five skips are logged with their position counted from 1; later ones are only
    // counted.
    if (++count_ <= kSkipsLogged)
        Log() << "Directory answer: " << what_ << " " << index + 1 << " skipped, " << reason;
}

SkippedEntries::~SkippedEntries() {
    // The total is logged only when some skips went unlogged.
    if (count_ > kSkipsLogged)
        Log() << "Directory answer: " << count_ << " entries (" << what_ << ") skipped in all";
}

namespace {
const nlohmann::json* MemberAt(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}
}  // namespace

const std::string* StringAt(const nlohmann::json& object, const char* key) {
    const nlohmann::json* member = MemberAt(object, key);
    // The pointer leads into the JSON value and is valid only while that value lives unchanged.
    return member && member->is_string() ? member->get_ptr<const std::string*>() : nullptr;
}

const nlohmann::json* ArrayAt(const nlohmann::json& object, const char* key) {
    const nlohmann::json* member = MemberAt(object, key);
    return member && member->is_array() ? member : nullptr;
}

const nlohmann::json* ObjectAt(const nlohmann::json& object, const char* key) {
    const nlohmann::json* member = MemberAt(object, key);
    return member && member->is_object() ? member : nullptr;
}

std::optional<int> IntAt(const nlohmann::json& object, const char* key) {
    const nlohmann::json* member = MemberAt(object, key);
    if (!member) return std::nullopt;
    // nlohmann stores non-negative integers as unsigned, so that case is checked first; values
    // above 2147483647 are refused.
    if (member->is_number_unsigned()) {
        auto value = member->get<std::uint64_t>();
        if (value > 0x7FFFFFFFu) return std::nullopt;
        return static_cast<int>(value);
    }
    if (member->is_number_integer()) {
        auto value = member->get<std::int64_t>();
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        return static_cast<int>(value);
    }
    // Floating-point values, even 3.0, and non-numbers give nothing.
    return std::nullopt;
}

namespace {

bool IsControlOrBreak(char32_t c) {
    // Covers the C0 controls, DEL and the C1 controls, and the Unicode line and paragraph
    // separators.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::u32string DecodeReplacingInvalid(std::string_view utf8) {
    std::string valid;
    valid.reserve(utf8.size());
    // Invalid sequences are replaced first, so the unchecked conversion that follows only sees
    // valid UTF-8.
    utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(valid));
    std::u32string decoded;
    decoded.reserve(valid.size());
    utf8::unchecked::utf8to32(valid.begin(), valid.end(), std::back_inserter(decoded));
    return decoded;
}

}  // namespace

std::wstring StationName(std::string_view utf8) {
    std::wstring name;
    for (char32_t c : DecodeReplacingInvalid(utf8))
        name += IsControlOrBreak(c) ? L' ' : static_cast<wchar_t>(c);
    // Example: "\tRadio\nOne " becomes " Radio One " above and "Radio One" here; a name of only
    // blanks or controls becomes empty.
    std::size_t first = name.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    std::size_t last = name.find_last_not_of(L' ');
    name = name.substr(first, last - first + 1);
    // Cut after trimming and counted in wchar_t, so the result may end in a blank.
    if (name.size() > kMaxNameChars) name.resize(kMaxNameChars);
    return name;
}

std::optional<std::wstring> StationAddress(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > kMaxAddressBytes) return std::nullopt;
    // Invalid bytes refuse the address outright, so the U+FFFD test below only catches a U+FFFD
    // the directory sent as such.
    if (!utf8::is_valid(utf8.begin(), utf8.end())) return std::nullopt;
    std::wstring address;
    for (char32_t c : DecodeReplacingInvalid(utf8)) {
        // U+FFFD stands for a character the directory sent broken: no address holds it.
        if (IsControlOrBreak(c) || c == 0xFFFD) return std::nullopt;
        address += static_cast<wchar_t>(c);
    }
    return address;
}

std::string QueryValue(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Works byte by byte, so "a b&é" gives "a%20b%26%C3%A9".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string BaseAddress(std::string_view hostOrAddress) {
    std::string base(hostOrAddress);
    while (!base.empty() && (base.back() == '/' || base.back() == ' ')) base.pop_back();
    while (!base.empty() && base.front() == ' ') base.erase(base.begin());
    if (!base.empty() && base.find("://") == std::string::npos) base = "http://" + base;
    return base;
}

}  // namespace directory
