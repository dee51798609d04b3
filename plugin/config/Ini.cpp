/*
 * Parses and writes the settings text for the INI tree. Load reads the whole file into memory, and
 * LoadFromBytes splits it into lines through IniCodec. ParseLine trims each line, tracks the
 * current section and stores key/value pairs, stopping at the first malformed line. SaveToBytes
 * walks the sorted maps and passes every value through WritableValue, so what is written reads
 * back the same way. INIValue keeps only text and parses a number on each read through
 * ParseDecimal.
 */
#include "config/Ini.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <limits>

#include "config/IniCodec.h"
#include "platform/fs.h"
#include "platform/utf8.h"

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

struct ParsedNumber {
    bool valid = false;
    bool negative = false;
    std::uint64_t magnitude = 0;  // saturates just above 2^32
};

// White space, optional sign, then decimal digits; anything after them is ignored.
ParsedNumber ParseDecimal(const std::wstring& text) {
    // Capping at 2^32+1 keeps an over-long number above every int and unsigned bound, so range
    // checks still reject it, and keeps magnitude*10+9 far from overflowing 64 bits.
    constexpr std::uint64_t kSaturated = (std::uint64_t{1} << 32) + 1;
    ParsedNumber number;
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        number.negative = text[i] == L'-';
        ++i;
    }
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        number.valid = true;
        number.magnitude = number.magnitude * 10 + static_cast<unsigned>(text[i] - L'0');
        if (number.magnitude > kSaturated) number.magnitude = kSaturated;
    }
    return number;
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

void TrimBlanks(std::wstring& text) {
    std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

void TrimLine(std::wstring& line) {
    while (!line.empty() && line.back() == L'\r') line.pop_back();
    std::size_t first = line.find_first_not_of(L" \t");
    if (first == std::wstring::npos) {
        line.clear();
        return;
    }
    line = line.substr(first, line.find_last_not_of(L" \t") - first + 1);
}

// A value as it will be read back: line breaks would split the line, and the reader drops
// blanks around the value and tabs at the line's end. A value that is nothing but those would
// read as a malformed line, so it is left out like an empty one.
std::wstring WritableValue(std::wstring value) {
    for (wchar_t& c : value) {
        if (c == L'\n' || c == L'\r') c = L' ';
    }
    // For example, "  a\r\nb \t" becomes "  a  b \t", then loses the trailing blank and tab and
    // then the leading spaces, which gives "a  b".
    std::size_t last = value.find_last_not_of(L" \t");
    if (last == std::wstring::npos) return {};
    value.erase(last + 1);
    return value.substr(value.find_first_not_of(L' '));
}

}  // namespace

int INIValue::AsInt(int fallback) const {
    ParsedNumber number = ParseDecimal(text_);
    if (!number.valid) return fallback;
    std::int64_t value = static_cast<std::int64_t>(number.magnitude);
    if (number.negative) value = -value;
    // "-2147483648" gives magnitude 2147483648, which is negated to INT_MIN and accepted;
    // "2147483648" is above INT_MAX and yields fallback.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(value);
}

INIValue::operator unsigned() const {
    ParsedNumber number = ParseDecimal(text_);
    if (!number.valid || number.magnitude > std::numeric_limits<unsigned>::max()) return 0;
    auto value = static_cast<unsigned>(number.magnitude);
    // Negation wraps modulo 2^32, so "-1" reads as 4294967295.
    return number.negative ? 0u - value : value;
}

INIValue& INIValue::operator=(bool value) {
    text_ = value ? L"1" : L"0";
    return *this;
}

INIValue& INIValue::operator=(int value) {
    text_ = std::to_wstring(value);
    return *this;
}

INIValue& INIValue::operator=(unsigned value) {
    text_ = std::to_wstring(value);
    return *this;
}

INIValue& INIValue::operator=(const std::wstring& value) {
    text_ = value;
    return *this;
}

// The exact map lookup comes first; only when it fails are all names compared ignoring case, and
// the first match in sorted order wins.
INI::Map::const_iterator INI::FindSection(const std::wstring& name) const {
    auto exact = sections_.find(name);
    if (exact != sections_.end()) return exact;
    return std::find_if(sections_.begin(), sections_.end(),
                        [&](const auto& entry) { return SameIgnoringCase(entry.first, name); });
}

INISection& INI::operator[](const std::wstring& name) {
    auto found = FindSection(name);
    // An existing section is reached under its stored spelling, so "generic" finds "Generic"
    // instead of adding a second section.
    return found != sections_.end() ? sections_[found->first] : sections_[name];
}

bool INI::SectionExists(const std::wstring& name) const {
    return FindSection(name) != sections_.end();
}

void INI::RemoveSection(const std::wstring& name) {
    auto found = FindSection(name);
    if (found != sections_.end()) sections_.erase(found);
}

bool INI::ParseLine(std::wstring line, std::wstring& section) {
    TrimLine(line);
    if (line.empty()) return true;
    if (line[0] == L'[') {
        // Only the text up to the first ']' is the name; anything after it is ignored, and "[]"
        // names the empty section.
        std::size_t close = line.find(L']');
        if (close == std::wstring::npos) return false;
        section = line.substr(1, close - 1);
        return true;
    }
    if (line[0] == L'#' || line[0] == L';') return true;
    std::size_t separator = line.find(L'=');
    if (separator == std::wstring::npos) separator = line.find(L':');
    if (separator == std::wstring::npos) return false;
    std::wstring key = line.substr(0, separator);
    std::wstring value = line.substr(separator + 1);
    TrimBlanks(key);
    TrimBlanks(value);
    // A key or value that is empty once its spaces are trimmed makes the line malformed; a
    // repeated key overwrites the earlier value.
    if (key.empty() || value.empty()) return false;
    (*this)[section][key] = value;
    return true;
}

void INI::LoadFromBytes(const std::string& bytes) {
    std::wstring section;
    std::size_t position = 0;
    while (position < bytes.size()) {
        if (!ParseLine(IniCodec::DecodeUtf8Line(bytes, position), section)) {
            // Lines parsed before the malformed one stay in the tree, and nothing in INI clears
            // the flag again.
            readError_ = true;
            return;
        }
    }
}

void INI::Load(const std::wstring& path) {
    std::ifstream file(platform::WideToBytes(path), std::ios::binary);
    if (!file) {
        readError_ = true;
        return;
    }
    std::string bytes;
    char buffer[65536];
    // The last short read fails but still reports its count, so its bytes are appended; the read
    // after it reports 0 and ends the loop. The size is checked after each chunk, so an oversized
    // file is rejected with none of it loaded.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (bytes.size() > kMaxFileSize) {
            readError_ = true;
            return;
        }
    }
    // Reaching the end of the file sets only failbit and eofbit, which is the normal end; badbit
    // marks a real read failure.
    if (file.bad()) {
        readError_ = true;
        return;
    }
    LoadFromBytes(bytes);
}

std::string INI::SaveToBytes() const {
    std::wstring text;
    for (const auto& [name, section] : sections_) {
        text += L"[" + name + L"]\n";
        for (const auto& [key, value] : section.Values()) {
            std::wstring written = WritableValue(value.Text());
            // Values that WritableValue turns empty are left out, so their keys vanish from the
            // file; a section with no keys written still gets its header.
            if (!written.empty()) text += key + L" = " + written + L"\n";
        }
        text += L"\n";
    }
    return IniCodec::EncodeUtf8(text);
}

bool INI::Save(const std::wstring& path) const {
    return platform::WriteFileAtomically(platform::WideToBytes(path), SaveToBytes());
}
