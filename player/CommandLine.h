// The text rules of the player's command lines: splitting a line into a word and its
// argument, reading numeric values and cutting the media option text.
#pragma once
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player {

struct SplitLine {
    std::string word;
    std::string argument;      // everything after the first blank, as it stands
    bool hasArgument = false;  // the line contained a blank
};

// Longest command line taken; a longer one is read to its end and dropped.
constexpr std::size_t kMaxLineLength = 64 * 1024;

enum class LineRead { Line, TooLong, End };

// Reads one line up to LF (a last line without LF counts too); End once nothing is left.
LineRead ReadCommandLine(std::istream& in, std::string& line);

// Splits at the first blank (0x20). One trailing CR is dropped first, so CR LF and LF lines
// read alike.
SplitLine Split(std::string_view line);

// ASCII letter case is ignored.
bool EqualsNoCase(std::string_view a, std::string_view b);

// A signed decimal 32-bit value: optional leading white space, optional sign, digits and
// nothing after them. An empty text reads as 0. Empty result for anything else, including a
// value out of range.
std::optional<int> ParseValue(std::string_view text);

// Cuts an option text such as ":a=1 :b=2" into its options. Each option runs from a ':' up to
// the character before the next ':' (the separating blank); trailing blanks are dropped.
// A ':' inside a value therefore starts a new option and costs the character before it.
std::vector<std::string> CutOptions(std::string_view text);

// Makes a reply line out of text that may hold line ends (metadata from a stream), so that
// one value always stays one line.
std::string OneLine(std::string_view text);

}  // namespace player
