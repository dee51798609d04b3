#include "netradio/platforms/DirectoryText.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace directory {

int JsonNestingDepth(std::string_view text, int limit) {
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
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> ParseJson(std::string_view text) {
    if (JsonNestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) return std::nullopt;
    // The parser refuses bytes that are not UTF-8; one broken name should not cost the whole
    // answer, so such bytes become U+FFFD first.
    std::string repaired;
    if (!utf8::is_valid(text.begin(), text.end())) {
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
        text = repaired;
    }
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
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
    return std::nullopt;
}

namespace {

bool IsControlOrBreak(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::u32string DecodeReplacingInvalid(std::string_view utf8) {
    std::string valid;
    valid.reserve(utf8.size());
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
    std::size_t first = name.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    std::size_t last = name.find_last_not_of(L' ');
    name = name.substr(first, last - first + 1);
    if (name.size() > kMaxNameChars) name.resize(kMaxNameChars);
    return name;
}

std::optional<std::wstring> StationAddress(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > kMaxAddressBytes) return std::nullopt;
    if (!utf8::is_valid(utf8.begin(), utf8.end())) return std::nullopt;
    std::wstring address;
    for (char32_t c : DecodeReplacingInvalid(utf8)) {
        if (IsControlOrBreak(c)) return std::nullopt;
        address += static_cast<wchar_t>(c);
    }
    return address;
}

std::string QueryValue(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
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
