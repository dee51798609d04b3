#include "media/Playlist.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <stdexcept>
#include <unordered_set>

#include "host/Log.h"
#include "media/Utf8Text.h"
#include "platform/fs.h"

namespace {

wchar_t FoldCase(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }

std::wstring FoldCase(const std::wstring& text) {
    std::wstring folded(text.size(), L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) folded[i] = FoldCase(text[i]);
    return folded;
}

std::wstring JoinPath(const std::wstring& directory, const std::wstring& name) {
    if (directory.empty() || directory.back() == platform::kPathSeparator) return directory + name;
    return directory + static_cast<wchar_t>(platform::kPathSeparator) + name;
}

bool Keep(PlaylistPredicate* filter, const PlaylistItem& item) { return !filter || (*filter)(item); }

}  // namespace

bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool PlaylistPredicateDuplicateURI::operator()(const PlaylistItem& item) {
    return &item != &reference_ && EqualsIgnoreCase(item.uri, reference_.uri);
}

void Playlist::Add(const Playlist& other) {
    if (&other == this) {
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

void Playlist::MakeDistinct() {
    std::unordered_set<std::wstring> seen;
    seen.reserve(items.size());
    auto kept = items.begin();
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (!seen.insert(FoldCase(it->uri)).second) continue;
        if (kept != it) *kept = std::move(*it);
        ++kept;
    }
    items.erase(kept, items.end());
}

void Playlist::LoadDir(const std::wstring& directory, bool includeSubDirectories,
                       PlaylistPredicate* filter) {
    std::vector<std::string> openFolders;
    LoadDirLevel(directory, includeSubDirectories, filter, openFolders);
}

// `openFolders` holds the resolved paths of the folders being scanned above this one; a link
// back to one of them is not followed again.
void Playlist::LoadDirLevel(const std::wstring& directory, bool includeSubDirectories,
                            PlaylistPredicate* filter, std::vector<std::string>& openFolders) {
    std::string nativePath = EncodeUtf8Lenient(directory);
    std::error_code error;
    std::string resolved = std::filesystem::canonical(nativePath, error).string();
    if (error) resolved = nativePath;
    if (std::find(openFolders.begin(), openFolders.end(), resolved) != openFolders.end()) {
        Log() << L"Folder links back to itself, not scanned again: " << directory;
        return;
    }
    if (openFolders.size() > kMaxDirDepth) {
        Log() << L"Folder nesting too deep, not scanned: " << directory;
        return;
    }
    openFolders.push_back(resolved);
    for (const platform::DirEntry& entry : platform::ListDirectory(nativePath)) {
        std::wstring path = JoinPath(directory, DecodeUtf8Lenient(entry.name));
        if (entry.isDirectory) {
            if (includeSubDirectories) LoadDirLevel(path, true, filter, openFolders);
            continue;
        }
        PlaylistItem item;
        item.uri = std::move(path);
        if (Keep(filter, item)) items.push_back(std::move(item));
    }
    openFolders.pop_back();
}
