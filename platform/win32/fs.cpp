/*
 * Wraps the file-system calls of Win32 for narrow strings, widening each path for the
 * wide-character API and narrowing what comes back. Folder listings are sorted with NameLess into
 * the order NTFS keeps. WriteFileAtomically writes to a temporary named by TemporaryName and then
 * swaps it in. RemoveStaleTemporaries later finds such names through TemporaryOwner and deletes
 * those whose owning process has ended. The rest reads attributes, file identity, the current
 * directory and module paths.
 */
#include "platform/fs.h"

#include <algorithm>
#include <atomic>

#include "../common/temporary_names.h"
#include "win32.h"

namespace platform {

// The order NTFS keeps a folder in: ordinal comparison of the upper-cased names.
bool NameLess(const std::string& a, const std::string& b) {
    // The final TRUE makes CompareStringOrdinal ignore case, so only names differing in more than
    // case are ordered here.
    std::wstring x = win32::Widen(a), y = win32::Widen(b);
    int order = CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(),
                                     static_cast<int>(y.size()), TRUE);
    if (order == CSTR_LESS_THAN) return true;
    if (order == CSTR_GREATER_THAN) return false;
    // Example: "A.txt" and "a.txt" compare equal above, and the byte comparison then puts "A.txt"
    // first, since 'A' is 0x41 and 'a' is 0x61.
    return a < b;  // names equal but for case: keep a stable, total order
}

std::vector<DirEntry> ListDirectory(const std::string& path) {
    std::vector<DirEntry> entries;
    WIN32_FIND_DATAW found{};
    // The pattern "folder\*" matches every entry, and FindExInfoBasic leaves out the short 8.3
    // names.
    std::wstring pattern = win32::Widen(path) + L"\\*";
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    // A missing or unreadable folder gives an empty list, the same as an empty folder.
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        entries.push_back(
            {win32::Narrow(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Entries arrive in whatever order the file system returns them, so they are sorted here into
    // one stable order.
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& x, const DirEntry& y) { return NameLess(x.name, y.name); });
    return entries;
}

FileAttributes GetFileAttributes(const std::string& path) {
    FileAttributes attributes;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // On failure the attributes are returned as default-constructed, with exists left unset.
    if (!GetFileAttributesExW(win32::Widen(path).c_str(), GetFileExInfoStandard, &data))
        return attributes;
    const DWORD bits = data.dwFileAttributes;
    attributes.exists = true;
    // The two 32-bit halves are joined; for example high 1 and low 0 give 4294967296 bytes.
    attributes.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // The raw FILETIME value, counted in 100-nanosecond steps since 1601.
    attributes.modified = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime);
    attributes.isDirectory = (bits & FILE_ATTRIBUTE_DIRECTORY) != 0;
    attributes.readOnly = (bits & FILE_ATTRIBUTE_READONLY) != 0;
    return attributes;
}

std::optional<FileId> GetFileId(const std::string& path) {
    // An access mask of zero with every share mode only reads metadata, so files that others hold
    // open still work. FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory at all.
    HANDLE file = CreateFileW(win32::Widen(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    BOOL known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return std::nullopt;
    // Volume serial plus file index name one file, so two hard links to it yield the same id.
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The new content goes to a file beside the old one, reaches the disk, and then replaces the
// old file in one step (ReplaceFile keeps the old file's attributes and security).
bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    std::wstring target = win32::Widen(path);
    DWORD attributes = GetFileAttributesW(target.c_str());
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A read-only or directory target is refused before any temporary is made.
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) return false;
    // Shared by every call in the process, so two threads writing the same path get different
    // temporary names.
    static std::atomic<unsigned> counter{0};
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    // Up to 100 names are tried: CREATE_NEW fails with ERROR_FILE_EXISTS on a clash, which moves
    // on to the next counter, while any other error ends the write.
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = win32::Widen(TemporaryName(path, GetCurrentProcessId(), counter++));
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
        // At most 1 MiB per call, since WriteFile takes a DWORD count; a call that writes nothing
        // counts as failure, so the loop cannot spin.
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20)),
              written = 0;
        ok = WriteFile(file, bytes.data(), chunk, &written, nullptr) && written > 0;
        bytes.remove_prefix(written);
    }
    // The data reaches the disk before the name is switched to it.
    ok = ok && FlushFileBuffers(file);
    // The close is evaluated first, so the handle is closed even after a failed write.
    ok = CloseHandle(file) && ok;
    if (ok) {
        // An existing target is swapped in place by ReplaceFile; a new one is moved in with
        // write-through.
        ok = exists ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                    : MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    }
    // On any failure only the temporary is removed; the target stays as it was.
    if (!ok) DeleteFileW(temporary.c_str());
    return ok;
}

namespace {

bool IsProcessRunning(DWORD processId) {
    // The calling process reports as not running, so temporaries bearing its own id are removed
    // too.
    if (processId == GetCurrentProcessId()) return false;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    // Access denied means the process exists but may not be opened, so it counts as running; other
    // failures count it as gone.
    if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
    // A zero wait that times out means the process object is not yet signalled, so the process is
    // alive.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& path) {
    const std::string fileName = FileNameOf(path);
    // The folder is everything before the file name, so entry names are appended to it as they
    // are.
    const std::string folder = path.substr(0, path.size() - fileName.size());
    int removed = 0;
    // A bare file name lists "." while the folder stays empty, leaving entry names relative.
    for (const DirEntry& entry : ListDirectory(folder.empty() ? "." : folder)) {
        const std::optional<unsigned long> owner = TemporaryOwner(entry.name, fileName);
        // Skips unrelated names, directories and temporaries whose owner still runs.
        if (!owner || entry.isDirectory || IsProcessRunning(static_cast<DWORD>(*owner))) continue;
        if (DeleteFileW(win32::Widen(folder + entry.name).c_str())) ++removed;
    }
    return removed;
}

std::string GetCurrentDirectory() {
    // With a zero-sized buffer the call returns the length needed including the terminator; the
    // second call returns it without, so the resize drops the terminator.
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
        // A result equal to the buffer size means the name was cut short; the buffer is doubled
        // from MAX_PATH up to 32768 characters before giving up.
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
    // FROM_ADDRESS takes the pointer as an address inside the module, and UNCHANGED_REFCOUNT means
    // no FreeLibrary is owed afterwards.
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module))
        return {};
    return ModuleFileName(module);
}

// A null module handle names the executable of the process.
std::string GetExecutablePath() { return ModuleFileName(nullptr); }

}  // namespace platform
