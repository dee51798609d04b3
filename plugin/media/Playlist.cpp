/*
 * Holds the entries in a vector and edits it in place: appending, removing by index, dropping
 * repeated locations and walking folders. Every location comparison folds case through FoldCase,
 * so the equality test, the duplicate predicate and the hash set used to drop repeats agree on
 * which locations match. LoadDir builds a DirWalk that LoadDirLevel carries through its recursion.
 */
#include "media/Playlist.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "host/Log.h"
#include "platform/fs.h"
#include "radio/TextHelpers.h"

namespace {

wchar_t FoldCase(wchar_t c) {
    // ASCII is folded without the locale; other characters go to std::towlower, which follows the
    // current C locale.
    if (c < 0x80) return (c >= L'A' && c <= L'Z') ? c + (L'a' - L'A') : c;
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

std::wstring JoinPath(const std::wstring& directory, const std::wstring& name) {
    // An empty folder name gives the bare name, and a trailing separator is not doubled.
    if (directory.empty() || directory.back() == platform::kPathSeparator) return directory + name;
    return directory + static_cast<wchar_t>(platform::kPathSeparator) + name;
}

bool Keep(PlaylistPredicate* filter, const PlaylistItem& item) {
    return !filter || (*filter)(item);
}

}  // namespace

bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool PlaylistPredicateDuplicateURI::operator()(const PlaylistItem& item) {
    // The address test lets the reference itself pass as no duplicate, while a copy with the same
    // location is one.
    return &item != &reference_ && EqualsIgnoreCase(item.uri, reference_.uri);
}

void Playlist::Add(const Playlist& other) {
    if (&other == this) {
        // Inserting a vector's own range into itself is not allowed, so the entries are copied
        // first.
        std::vector<PlaylistItem> copy = items;
        items.insert(items.end(), copy.begin(), copy.end());
        return;
    }
    items.insert(items.end(), other.items.begin(), other.items.end());
}

void Playlist::Remove(std::size_t index) {
    if (index >= items.size()) throw std::out_of_range("Playlist::Remove: index out of range");
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

namespace {

// Hashes and compares entries of one list by position, by their locations with case ignored.
// The hash is 64-bit FNV-1a on every system; a 32-bit build's table uses its low half.
struct UriHash {
    const std::vector<PlaylistItem>* items;
    std::size_t operator()(std::size_t index) const {
        std::uint64_t hash = 14695981039346656037ull;
        for (wchar_t c : (*items)[index].uri)
            hash = (hash ^ static_cast<std::uint64_t>(FoldCase(c))) * 1099511628211ull;
        return static_cast<std::size_t>(hash);
    }
};

struct UriEqual {
    const std::vector<PlaylistItem>* items;
    bool operator()(std::size_t a, std::size_t b) const {
        return EqualsIgnoreCase((*items)[a].uri, (*items)[b].uri);
    }
};

}  // namespace

void Playlist::AddNew(const Playlist& other) {
    const std::size_t first = items.size();
    Add(other);
    DropRepeatsFrom(first);
}

void Playlist::DropRepeatsFrom(std::size_t first) {
    std::unordered_set<std::size_t, UriHash, UriEqual> seen(items.size(), UriHash{&items},
                                                            UriEqual{&items});
    std::vector<bool> keep(items.size(), true);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Every index is inserted so that earlier entries count as seen, but only from `first` on
        // does a repeat lose its place; items [a, B, A, b, c] with first 2 keep a, B and c.
        const bool isNew = seen.insert(i).second;
        if (i >= first) keep[i] = isNew;
    }
    std::size_t kept = first;
    // The set is not consulted any more, so moving entries forward cannot upset its hashes.
    for (std::size_t i = first; i < items.size(); ++i) {
        if (!keep[i]) continue;
        if (kept != i) items[kept] = std::move(items[i]);
        ++kept;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
}

struct Playlist::DirWalk {
    bool includeSubDirectories;
    PlaylistPredicate* filter;
    const std::atomic<bool>* stop;
    // Every folder met so far, by device and inode: links that fan out to the same folders
    // would otherwise have them scanned again and again (2^n times for n levels of pairs).
    std::set<platform::FileId> scanned;

    bool Stopped() const { return stop && stop->load(); }
};

void Playlist::LoadDir(const std::wstring& directory, bool includeSubDirectories,
                       PlaylistPredicate* filter, const std::atomic<bool>* stop) {
    DirWalk walk{includeSubDirectories, filter, stop, {}};
    LoadDirLevel(directory, walk, 0);
}

void Playlist::LoadDirLevel(const std::wstring& directory, DirWalk& walk, std::size_t depth) {
    std::string nativePath = wstring_to_utf8(directory);
    std::optional<platform::FileId> id = platform::GetFileId(nativePath);
    if (!id) return;
    // The folder is marked before the depth check, so a folder refused as too deep is also never
    // tried again.
    if (!walk.scanned.insert(*id).second) {
        Log() << L"Folder already scanned, not scanned again: " << directory;
        return;
    }
    // The root is depth 0, so levels 0 to 32 are scanned and depth 33 is the first one refused.
    if (depth > kMaxDirDepth) {
        Log() << L"Folder nesting too deep, not scanned: " << directory;
        return;
    }
    for (const platform::DirEntry& entry : platform::ListDirectory(nativePath)) {
        // Checked before each entry, also after a subfolder returns, so a stop ends every level of
        // the walk.
        if (walk.Stopped()) return;
        std::wstring path = JoinPath(directory, utf8_to_wstring(entry.name));
        if (entry.isDirectory) {
            if (walk.includeSubDirectories) LoadDirLevel(path, walk, depth + 1);
            continue;
        }
        PlaylistItem item;
        item.uri = std::move(path);
        if (Keep(walk.filter, item)) items.push_back(std::move(item));
    }
}
