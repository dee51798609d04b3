/*
 * File-system helpers for POSIX: directory listings sorted case-insensitively by code point,
 * stat-based attributes and file identities, whole-file replacement through a temporary sibling
 * and rename, removal of temporaries left by processes that are gone, and the current-directory,
 * module and executable paths. WriteFileAtomically and RemoveStaleTemporaries both pass the
 * requested path through WriteTarget first, so they work on the same folder and file name.
 * Temporary names are made by TemporaryName from the target path, the process id and a counter,
 * and TemporaryOwner reads that process id back out of a folder entry.
 */
#include "platform/fs.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cwctype>

#include "../common/temporary_names.h"

namespace platform {
namespace {

// Decodes one UTF-8 sequence at `i`, advancing it; invalid bytes stand for themselves.
char32_t NextCodePoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4,
    // and anything else (a continuation byte or 0xF8 and up) is 0. For example 0xC3 >> 5 == 6, so
    // its length is 2.
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A stray lead or continuation byte, or a sequence cut off by the end of the string, comes
    // back as its own byte value and consumes only that byte.
    if (length <= 1 || i + length > s.size()) {
        ++i;
        return c;
    }
    // Masks off the length marker. Length 2 keeps five bits (0x7F >> 2 = 0x1F), 3 keeps four and 4
    // keeps three. For C3 A9, 0xC3 & 0x1F = 3, and (3 << 6) | 0x29 = 0xE9.
    char32_t value = c & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(s[i + k]);
        // A byte that is not 10xxxxxx rejects the whole sequence, but only the lead byte is
        // consumed, so the byte that broke it is decoded afresh on the next call.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        value = (value << 6) | (next & 0x3F);
    }
    i += length;
    return value;
}

char32_t FoldCase(char32_t c) {
    // ASCII is upper-cased by hand so its order does not depend on the locale. Other code points
    // go through towupper, which follows the current C locale.
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    return static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
}

}  // namespace

// Compares upper-cased code points, so "apple" sorts before "Banana". A name that is a folded
// prefix of the other sorts first.
bool NameLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x = FoldCase(NextCodePoint(a, i));
        char32_t y = FoldCase(NextCodePoint(b, j));
        if (x != y) return x < y;
    }
    // Exactly one name has code points left: a is less only when b is the longer one.
    if ((i < a.size()) != (j < b.size())) return j < b.size();
    // For example "Readme" and "README" fold equal; the byte comparison then puts "README" first
    // because 'E' < 'e'.
    return a < b;  // names equal but for case: keep a stable, total order
}

// An unopenable folder gives an empty list, the same as an empty folder. "." and ".." are never
// listed.
std::vector<DirEntry> ListDirectory(const std::string& path) {
    std::vector<DirEntry> entries;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return entries;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        bool isDirectory =
            ::stat((path + kPathSeparator + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        entries.push_back({name, isDirectory});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& x, const DirEntry& y) { return NameLess(x.name, y.name); });
    return entries;
}

FileAttributes GetFileAttributes(const std::string& path) {
    FileAttributes attributes;
    struct stat info {};
    // On failure the attributes come back as default-constructed, with exists left unset.
    if (::stat(path.c_str(), &info) != 0) return attributes;
    attributes.exists = true;
    attributes.isDirectory = S_ISDIR(info.st_mode);
    // True only when no write bit is set for user, group or others; who the caller is does not
    // matter here.
    attributes.readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    attributes.size = static_cast<std::uint64_t>(info.st_size);
    attributes.modified =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return attributes;
}

std::optional<FileId> GetFileId(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // Device and inode together identify one file across hard links and different spellings of its
    // path; stat follows links.
    return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than offered, so the loop goes on with the rest. EINTR
        // retries, and 0 or any other error gives false.
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    // For example "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives ".".
    size_t slash = path.find_last_of(kPathSeparator);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a link points at, so that the link itself stays.
std::string WriteTarget(const std::string& path) {
    struct stat info {};
    // A path that is not a link, or that lstat cannot read, is used as it is.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    // When realpath fails, for example on a dangling link, the link path itself is used, so the
    // later rename replaces the link.
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// A new file beside `path` that no one else has opened; -1 when none can be created.
int CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    // Shared by all threads; it is atomic so concurrent calls in one process draw distinct
    // numbers, while the process id keeps processes apart.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(path, static_cast<unsigned long>(::getpid()), counter++);
        // 0666 less the umask, as for any new file.
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL fails with EEXIST when the name is taken, and the next counter value is tried, up
        // to 100 in all. Any other error ends the search at once with the -1 from open.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

// Writes to a temporary in the target's own folder, so rename stays within one file system, then
// copies the mode, writes, fsyncs, closes and renames over the target. On any failure before the
// rename the temporary is unlinked and the target is left untouched.
bool WriteFileAtomically(const std::string& requestedPath, std::string_view bytes) {
    const std::string path = WriteTarget(requestedPath);
    // A file its owner keeps from being written stays as it is, as an in-place write would;
    // the permission bits count too, as the superuser could write in place regardless.
    const FileAttributes existing = GetFileAttributes(path);
    if (existing.exists && (existing.readOnly || ::access(path.c_str(), W_OK) != 0)) return false;
    std::string temporary;
    int fd = CreateTemporaryBeside(path, temporary);
    if (fd < 0) return false;
    bool ok = true;
    struct stat old {};
    // Only the mode bits, including setuid, setgid and sticky, are copied from an existing target.
    // A new file keeps 0666 less the umask.
    if (::stat(path.c_str(), &old) == 0) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close runs whether or not the earlier steps worked, and a failing close fails the write as
    // well.
    ok = ::close(fd) == 0 && ok;
    // rename swaps the target in a single step, so readers see either the old contents or the new
    // ones.
    if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder fsync that fails is ignored; the file is already in place by then.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

int RemoveStaleTemporaries(const std::string& requestedPath) {
    const std::string path = WriteTarget(requestedPath);
    const std::string folder = FolderOf(path);
    const std::string fileName = FileNameOf(path);
    int removed = 0;
    for (const DirEntry& entry : ListDirectory(folder)) {
        const std::optional<unsigned long> owner = TemporaryOwner(entry.name, fileName);
        if (!owner || entry.isDirectory) continue;
        const pid_t pid = static_cast<pid_t>(*owner);
        // kill with signal 0 only probes: success or EPERM means a process with that id exists.
        // This process's own temporaries count as running, so writes still in progress are kept.
        const bool running = pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM);
        if (!running && ::unlink((folder + kPathSeparator + entry.name).c_str()) == 0) ++removed;
    }
    return removed;
}

std::string GetCurrentDirectory() {
    // No length limit: the buffer grows until the path fits.
    std::vector<char> buffer(PATH_MAX);
    while (!::getcwd(buffer.data(), buffer.size())) {
        // The buffer doubles from PATH_MAX. It returns empty on any error other than ERANGE, or
        // once a buffer larger than 1 << 20 bytes is still too small.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

bool SetCurrentDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string GetModulePath(const void* address) {
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname) return {};
    // The name the module was loaded under, not the target of a link: that is its name.
    std::string name = info.dli_fname;
    if (name.empty() || name[0] == kPathSeparator) return name;
    // A relative name is joined to the current directory as it is at the time of this call.
    return GetCurrentDirectory() + kPathSeparator + name;
}

std::string GetExecutablePath() {
    char buffer[PATH_MAX];
    // readlink does not add a terminator, so the returned length bounds the string. A failure
    // gives an empty string.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

}  // namespace platform
