// Files and folders. Paths are UTF-8, the platform's own encoding.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

constexpr char kPathSeparator = '/';

struct DirEntry {
    std::string name;
    bool isDirectory = false;
};

// The entries of a folder (without "." and ".."), in the order the simulator's original file
// system lists them: by name, letter case ignored. Empty when the folder cannot be read.
std::vector<DirEntry> ListDirectory(const std::string& path);
// Whether `a` sorts before `b` in that order.
bool NameLess(const std::string& a, const std::string& b);

struct FileAttributes {
    bool exists = false;
    bool isDirectory = false;
    bool readOnly = false;  // no write permission bit
};
FileAttributes GetFileAttributes(const std::string& path);

std::string GetCurrentDirectory();
bool SetCurrentDirectory(const std::string& path);
// Full path of the loaded module (library or program) that contains `address`.
std::string GetModulePath(const void* address);
// Full path of the running program.
std::string GetExecutablePath();

}  // namespace platform
