/*
 * Builds and parses the temporary names kept beside a file, and TemporaryOwner yields the process
 * id only for a name of exactly that shape.
 */
#include "temporary_names.h"

#include <cctype>

#include "platform/path_separator.h"

namespace platform {
namespace {

constexpr char kMarker[] = ".tmp";

// Reads the digits at `at` into `value`; false when there are none or too many.
bool ReadNumber(const std::string& text, std::size_t& at, unsigned long& value) {
    // At most nine digits are read, keeping value below 10^9 and within unsigned long; a tenth
    // digit fails the read.
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 9)
        value = value * 10 + static_cast<unsigned long>(text[at++] - '0');
    return at > start && (at == text.size() || !std::isdigit(static_cast<unsigned char>(text[at])));
}

}  // namespace

std::string TemporaryName(const std::string& path, unsigned long processId, unsigned counter) {
    return path + kMarker + std::to_string(processId) + "-" + std::to_string(counter);
}

std::optional<unsigned long> TemporaryOwner(const std::string& name, const std::string& fileName) {
    const std::string prefix = fileName + kMarker;
    // Example: for "a.txt", "a.txt.tmp42-7" gives 42, while "a.txt.tmp42" and "a.txt.tmp42-7x"
    // give nothing.
    if (fileName.empty() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::size_t at = prefix.size();
    unsigned long processId = 0, counter = 0;
    if (!ReadNumber(name, at, processId) || at >= name.size() || name[at++] != '-')
        return std::nullopt;
    if (!ReadNumber(name, at, counter) || at != name.size()) return std::nullopt;
    return processId;
}

std::string FileNameOf(const std::string& path) {
    // Backslashes also split parts where the platform's separator is not '/'.
    const std::size_t slash = path.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace platform
