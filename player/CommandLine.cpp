/*
 * The protocol's text rules as free functions with no shared state: a bounded line read straight
 * from the stream buffer, a split at the first blank, a word compare that ignores ASCII case, a
 * signed decimal reader, an option cutter and a reply flattener. The helpers in the unnamed
 * namespace test ASCII bytes only, so the locale never changes a result.
 */
#include "CommandLine.h"

#include <limits>

namespace player {
namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only A to Z change; bytes of UTF-8 text pass through as they are.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

LineRead ReadCommandLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    bool tooLong = false;
    bool any = false;
    for (;;) {
        // Reading from the buffer skips the stream's sentry, so eofbit is set by hand below. A
        // line past kMaxLineLength is still consumed up to its LF, so the next call starts on the
        // next line: a 70000-byte line stores its first 65536 bytes, then returns TooLong with the
        // line cleared.
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // any tells an unterminated last line, returned as Line, from an input with nothing
            // left.
            if (!any) return LineRead::End;
            break;
        }
        any = true;
        if (c == '\n') break;
        if (line.size() < kMaxLineLength) {
            line.push_back(static_cast<char>(c));
        } else {
            tooLong = true;
        }
    }
    if (tooLong) line.clear();
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

SplitLine Split(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    SplitLine result;
    std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        result.word = std::string(line);
        return result;
    }
    result.word = std::string(line.substr(0, blank));
    result.argument = std::string(line.substr(blank + 1));
    result.hasArgument = true;
    return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::optional<int> ParseValue(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t pos = 0;
    while (pos < text.size() && IsWhiteSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size()) return std::nullopt;
    long long value = 0;
    for (; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos])) return std::nullopt;
        value = value * 10 + (text[pos] - '0');
        // One above INT_MAX is let through so that "-2147483648" parses; the check also keeps the
        // long long from overflowing on a long run of digits.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
            return std::nullopt;
        }
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::vector<std::string> CutOptions(std::string_view text) {
    std::vector<std::string> options;
    std::size_t start = text.find(':');
    while (start != std::string_view::npos) {
        std::size_t next = text.find(':', start + 1);
        // For ":a=1 :b=2": start 0, next 5, first option ":a=1"; then the rest, ":b=2". Text
        // before the first ':' is skipped, and "::" gives an empty option, which is dropped.
        std::string_view option = next == std::string_view::npos
                                      ? text.substr(start)
                                      : text.substr(start, next - start - 1);
        while (!option.empty() && option.back() == ' ') option.remove_suffix(1);
        if (!option.empty()) options.emplace_back(option);
        start = next;
    }
    return options;
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line;
}

}  // namespace player
