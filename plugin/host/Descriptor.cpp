/*
 * Parses the plugin descriptor, a line-based text file in which a section header is followed
 * either by one line ("[dll]") or by a count line and that many entries. ReadLine is the shared
 * reader. ReadDescriptor fills every section it knows and stops at the first malformed one, while
 * ReadDescriptorLibraryName reads only as far as the first "[dll]".
 */
#include "host/Descriptor.h"

#include <charconv>
#include <fstream>

namespace {

// A descriptor is a few hundred short lines; anything far beyond that is not one.
constexpr std::size_t kMaxLineLength = 4096;
// A count above this makes ReadList fail, as a malformed count does.
constexpr long kMaxListEntries = 65535;

// Characters past kMaxLineLength are read but dropped, so an overlong line still ends at its own
// newline. The function returns false only at end of file with nothing read, so a last line
// without '\n' is still returned. For example, "abc\r" at the end gives "abc" and true, and the
// next call gives false.
bool ReadLine(std::istream& in, std::string& line) {
    line.clear();
    char c;
    while (in.get(c) && c != '\n') {
        if (line.size() < kMaxLineLength) line += c;
    }
    if (!in && line.empty()) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Reads a count line and that many entries; false when the count is not a decimal number
// in range or the file ends early.
bool ReadList(std::istream& in, std::vector<std::string>& list) {
    std::string line;
    if (!ReadLine(in, line)) return false;
    long count = -1;
    // The whole line must be the number: "12 " fails the end check, "-1" fails count < 0, and "+3"
    // and "" fail in from_chars.
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), count);
    if (error != std::errc() || end != line.data() + line.size() || count < 0 ||
        count > kMaxListEntries)
        return false;
    for (long i = 0; i < count; ++i) {
        if (!ReadLine(in, line)) return false;
        list.push_back(line);
    }
    return true;
}

}  // namespace

OMSI2Descriptor ReadDescriptor(const std::string& path) {
    OMSI2Descriptor descriptor;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        descriptor.complete = false;
        return descriptor;
    }
    std::string line;
    // Unknown lines are skipped. A repeated list section appends to its list, and a repeated
    // "[dll]" overwrites dll.
    while (descriptor.complete && ReadLine(in, line)) {
        if (line == "[dll]") {
            descriptor.complete = ReadLine(in, descriptor.dll);
        } else if (line == "[varlist]") {
            descriptor.complete = ReadList(in, descriptor.varlist);
        } else if (line == "[stringvarlist]") {
            descriptor.complete = ReadList(in, descriptor.stringvarlist);
        } else if (line == "[systemvarlist]") {
            descriptor.complete = ReadList(in, descriptor.systemvarlist);
        } else if (line == "[triggers]") {
            descriptor.complete = ReadList(in, descriptor.triggers);
        }
    }
    return descriptor;
}

std::string ReadDescriptorLibraryName(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (ReadLine(in, line)) {
        // Returns the line after the first "[dll]", or empty if the file ends there. A file that
        // cannot be opened reads no line and also gives empty.
        if (line == "[dll]") return ReadLine(in, line) ? line : std::string();
    }
    return {};
}
