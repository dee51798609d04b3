#include "platform/fs.h"

#include <algorithm>

#include "win32.h"

namespace platform {

// The order NTFS keeps a folder in: ordinal comparison of the upper-cased names.
bool NameLess(const std::string& a, const std::string& b) {
    std::wstring x = win32::Widen(a), y = win32::Widen(b);
    int order = CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(),
                                     static_cast<int>(y.size()), TRUE);
    if (order == CSTR_LESS_THAN) return true;
    if (order == CSTR_GREATER_THAN) return false;
    return a < b;  // names equal but for case: keep a stable, total order
}

std::vector<DirEntry> ListDirectory(const std::string& path) {
    std::vector<DirEntry> entries;
    WIN32_FIND_DATAW found{};
    std::wstring pattern = win32::Widen(path) + L"\\*";
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        entries.push_back(
            {win32::Narrow(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& x, const DirEntry& y) { return NameLess(x.name, y.name); });
    return entries;
}

FileAttributes GetFileAttributes(const std::string& path) {
    FileAttributes attributes;
    DWORD bits = GetFileAttributesW(win32::Widen(path).c_str());
    if (bits == INVALID_FILE_ATTRIBUTES) return attributes;
    attributes.exists = true;
    attributes.isDirectory = (bits & FILE_ATTRIBUTE_DIRECTORY) != 0;
    attributes.readOnly = (bits & FILE_ATTRIBUTE_READONLY) != 0;
    return attributes;
}

std::string GetCurrentDirectory() {
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return {};
    std::wstring buffer(length, L'\0');
    length = GetCurrentDirectoryW(length, buffer.data());
    buffer.resize(length);
    return win32::Narrow(buffer);
}

bool SetCurrentDirectory(const std::string& path) {
    return SetCurrentDirectoryW(win32::Widen(path).c_str()) != 0;
}

namespace {

std::string ModuleFileName(HMODULE module) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return win32::Narrow(buffer);
        }
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string GetModulePath(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module))
        return {};
    return ModuleFileName(module);
}

std::string GetExecutablePath() { return ModuleFileName(nullptr); }

}  // namespace platform
