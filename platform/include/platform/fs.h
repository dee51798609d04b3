// Files and folders. A path is bytes, UTF-8 by convention but not necessarily (platform/utf8.h
// converts them to wide text and back without loss).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_separator.h"

namespace platform {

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
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // time of the last write, in the system's own units
};
FileAttributes GetFileAttributes(const std::string& path);

// What identifies a file or folder however it is reached (through links or other names).
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator<(const FileId& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};
// Follows links; nothing when the path names nothing.
std::optional<FileId> GetFileId(const std::string& path);

// Replaces the file's content as one step: writes `bytes` to a new file in the same folder,
// flushes it to the disk and renames it over `path` (a link is followed: its target is
// replaced). The file then holds either its old content or the new one, never a part of it.
// A new file gets the old one's permissions. False, with `path` untouched, on any failure
// (a full disk, a folder without write permission). A file marked read-only is never
// replaced, whoever runs the program (also the superuser).
bool WriteFileAtomically(const std::string& path, std::string_view bytes);
// Removes the temporary files that WriteFileAtomically left beside `path` when its process
// ended during a write; those of another process that still runs stay. Called before this
// process writes the file (its own leftovers are stale too: a process id is used again).
// The number removed.
int RemoveStaleTemporaries(const std::string& path);

std::string GetCurrentDirectory();
bool SetCurrentDirectory(const std::string& path);
// Full path of the loaded module (library or program) that contains `address`, under the name
// it was loaded by (a link to the library is not resolved).
std::string GetModulePath(const void* address);
// Full path of the running program.
std::string GetExecutablePath();

}  // namespace platform
