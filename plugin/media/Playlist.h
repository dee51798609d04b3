// The ordered list of entries used for disc tracks and the station list, with its M3U reader
// and writer and the directory scan. Not thread-safe: one thread at a time per list.
#pragma once
#include <atomic>
#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "media/PlaylistItem.h"
#include "media/TextEncoding.h"

// Decides whether an entry goes into the list: true keeps it.
class PlaylistPredicate {
public:
    virtual ~PlaylistPredicate() = default;
    virtual bool operator()(const PlaylistItem& item) = 0;
};

// True for every other entry whose location equals the reference's, letter case ignored.
class PlaylistPredicateDuplicateURI : public PlaylistPredicate {
public:
    explicit PlaylistPredicateDuplicateURI(const PlaylistItem& reference) : reference_(reference) {}
    bool operator()(const PlaylistItem& item) override;

private:
    const PlaylistItem& reference_;
};

bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b);

class Playlist {
public:
    // Flags of LoadM3UInternal.
    static constexpr int UTF8 = 2;           // lines are UTF-8
    static constexpr int SkipSignature = 4;  // skip the 3 signature bytes; only with UTF8
    // Longer lines are passed over by the reader.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    // Deeper folders are not scanned by LoadDir.
    static constexpr std::size_t kMaxDirDepth = 32;

    std::vector<PlaylistItem> items;
    // Set once a UTF-8 file has been read; never reset. Decides the encoding of SaveM3U.
    bool isUTF8 = false;

    void Add(const PlaylistItem& item) { items.push_back(item); }
    void Add(PlaylistItem&& item) { items.push_back(std::move(item)); }
    // Appends copies of the other list's entries; its isUTF8 is not taken over.
    void Add(const Playlist& other);
    // The index must be below Count(); std::out_of_range otherwise.
    void Remove(std::size_t index);
    void Clear() { items.clear(); }
    std::size_t Count() const { return items.size(); }
    bool Empty() const { return items.empty(); }
    // Bounds-checked: std::out_of_range at or beyond Count().
    PlaylistItem& operator[](std::size_t index) { return items.at(index); }
    const PlaylistItem& operator[](std::size_t index) const { return items.at(index); }

    // Of every group of locations equal without regard to case, keeps the first; the order of
    // the survivors stays.
    void MakeDistinct() { DropRepeatsFrom(0); }
    // Appends the other list's entries whose location is not in this list yet (nor earlier in
    // the other list), letter case ignored; the entries already here keep their places.
    void AddNew(const Playlist& other);

    // Appends the files of a folder in the file system's order; subfolders are scanned
    // depth-first where they are met when includeSubDirectories is set. Each folder is scanned
    // once, however many links lead to it. A missing folder adds nothing. The walk ends early
    // once `stop` is set.
    void LoadDir(const std::wstring& directory, bool includeSubDirectories,
                 PlaylistPredicate* filter = nullptr, const std::atomic<bool>* stop = nullptr);

    // Guesses the file's encoding (a UTF-16 or UTF-32 file is read as UTF-8) and appends its
    // entries. Never clears the list first. False when the file is there but cannot be read
    // (a missing file is an empty list).
    bool LoadM3U(const std::wstring& path, PlaylistPredicate* filter = nullptr);
    // False when the file cannot be opened or reading it fails.
    bool LoadM3UInternal(const std::wstring& path, int flags, PlaylistPredicate* filter = nullptr);
    // The reader proper, on an open stream. The "#EXTM3U" first line may be missing; the title
    // of an "#EXTINF" line follows its first comma.
    void ReadM3U(std::istream& in, int flags, PlaylistPredicate* filter = nullptr);

    // Writes "#EXTM3U" and the entries with LF line ends, as UTF-8 when isUTF8 is set or when
    // some text lacks in the code page, else in the code page; never a signature. Nothing is
    // written that reads back otherwise: control characters in titles become blanks, and an
    // entry whose location holds them is left out. The file is replaced as a whole or, when it
    // cannot be written (false), left as it was.
    bool SaveM3U(const std::wstring& path) const;
    void WriteM3U(std::ostream& out) const;

private:
    // Removes the entries from `first` on whose location came earlier in the list.
    void DropRepeatsFrom(std::size_t first);
    struct DirWalk;
    void LoadDirLevel(const std::wstring& directory, DirWalk& walk, std::size_t depth);
};

// The reader flags for a guessed encoding; UTF-16 and UTF-32 files are converted beforehand.
int M3UFlagsFor(TextEncoding encoding);
// Line breaks and the other ASCII control characters (DEL too).
bool HasControlCharacters(const std::wstring& text);
