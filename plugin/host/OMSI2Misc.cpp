/*
 * Finds the simulator's main and plugin directories, and finds this library's descriptor by
 * scanning the plugin directory for ".opl" files.
 */
#include "host/OMSI2Misc.h"

#include "host/Descriptor.h"
#include "platform/fs.h"
#include "radio/TextHelpers.h"

namespace OMSI2Misc {

std::wstring GetMainDirectoryPath() { return utf8_to_wstring(platform::GetCurrentDirectory()); }

std::wstring GetPluginDirectoryPath() {
    return GetMainDirectoryPath() + wchar_t(platform::kPathSeparator) + L"plugins";
}

std::wstring GetPluginOplFileName(const std::wstring& libraryPath) {
    // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // taken as the name. A path ending in a separator gives an empty name.
    std::wstring libraryName = libraryPath.substr(libraryPath.find_last_of(L"/\\") + 1);
    // No name names no library, not even in a descriptor without a "[dll]" entry.
    if (libraryName.empty()) return {};
    std::string directory = wstring_to_utf8(GetPluginDirectoryPath());
    for (const auto& entry : platform::ListDirectory(directory)) {
        // Skips directories and any name not ending in exactly ".opl". The comparison is
        // case-sensitive, so ".OPL" is skipped.
        if (entry.isDirectory || entry.name.size() < 4 ||
            entry.name.compare(entry.name.size() - 4, 4, ".opl") != 0)
            continue;
        std::string path = directory + platform::kPathSeparator + entry.name;
        // The first descriptor in listing order whose "[dll]" line equals the name byte for byte
        // wins.
        if (ReadDescriptorLibraryName(path) == wstring_to_utf8(libraryName))
            return utf8_to_wstring(path);
    }
    return {};
}

}  // namespace OMSI2Misc
