/*
 * Keeps a stamp of the file as last read or written (whether it exists, its size, its modification
 * time and the MD5 of its bytes), along with its station addresses. `ChangedOnDisk` compares
 * stamps cheaply first. `TakeInChanges` merges a changed file with this run's additions and
 * deletions. `Save` refuses to write after a read has failed.
 */
#include "netradio/StationListFile.h"

#include <set>

#include "host/Log.h"
#include "netradio/MD5.h"
#include "platform/fs.h"
#include "platform/utf8.h"

StationListFile::Stamp StationListFile::Current(bool withDigest) const {
    const std::string path = platform::WideToBytes(path_);
    const platform::FileAttributes attributes = platform::GetFileAttributes(path);
    Stamp stamp{attributes.exists, attributes.size, attributes.modified, {}};
    // Hashing reads the whole file; `ChangedOnDisk` skips it while size and time still match.
    if (withDigest && attributes.exists) stamp.digest = md5wrapper().getHashFromFile(path);
    return stamp;
}

void StationListFile::Remember(const Playlist& stations) {
    stamp_ = Current(true);
    knownUris_.clear();
    for (const PlaylistItem& item : stations.items) knownUris_.push_back(item.uri);
}

void StationListFile::Load(Playlist& stations) {
    const int removed = platform::RemoveStaleTemporaries(platform::WideToBytes(path_));
    if (removed > 0) Log() << L"Removed " << removed << L" unfinished copies of the station list";
    stations.Clear();
    // A failed read blocks every `Save` until a later read in `TakeInChanges` succeeds.
    readable_ = stations.LoadM3U(path_, nullptr);
    if (!readable_)
        Log() << L"Station list could not be read and will not be written over: " << path_;
    Remember(stations);
}

bool StationListFile::ChangedOnDisk() {
    Stamp now = Current(false);
    if (now.exists == stamp_.exists && now.size == stamp_.size && now.modified == stamp_.modified)
        return false;
    // Size or time differ, so the digest decides: a file rewritten with the same bytes only
    // refreshes the stamp and is not taken in.
    now.digest = now.exists ? Current(true).digest : std::string();
    if (now.exists == stamp_.exists && now.digest == stamp_.digest) {
        stamp_ = now;  // touched, not changed
        return false;
    }
    return true;
}

void StationListFile::TakeInChanges(Playlist& stations) {
    const std::set<std::wstring> known(knownUris_.begin(), knownUris_.end());
    std::set<std::wstring> kept;
    for (const PlaylistItem& item : stations.items) kept.insert(item.uri);

    Playlist onDisk;
    onDisk.isUTF8 = stations.isUTF8;
    readable_ = onDisk.LoadM3U(path_, nullptr);
    if (!readable_) {
        Log() << L"Station list changed on disk but could not be read; it will not be written "
                 L"over: "
              << path_;
        // The fresh stamp stops the unreadable file from being reported again on every check,
        // while `knownUris_` keeps the last good base.
        stamp_ = Current(true);
        return;
    }
    Remember(onDisk);
    Playlist merged;
    merged.isUTF8 = onDisk.isUTF8;
    for (PlaylistItem& item : onDisk.items) {
        // E.g. known {A,B}, list now {A,C}, disk {A,B,D}: B was deleted here and is dropped, A and
        // D stay, and C is then appended as added here, giving {A,D,C}.
        const bool deletedHere = known.contains(item.uri) && !kept.contains(item.uri);
        if (!deletedHere) merged.Add(std::move(item));
    }
    // `knownUris_` now holds the disk's addresses, so an address added both here and on disk is
    // not doubled.
    const std::set<std::wstring> present(knownUris_.begin(), knownUris_.end());
    for (const PlaylistItem& item : stations.items)
        if (!known.contains(item.uri) && !present.contains(item.uri)) merged.Add(item);
    Log() << L"Station list changed on disk, taken in: " << merged.Count() << L" stations";
    stations = std::move(merged);
}

bool StationListFile::Save(const Playlist& stations) {
    if (!readable_) {
        Log() << L"Station list not saved: the file could not be read and is left unchanged";
        return false;
    }
    const platform::FileAttributes attributes =
        platform::GetFileAttributes(platform::WideToBytes(path_));
    // A missing file is written; only an existing read-only one is refused.
    if (attributes.exists && attributes.readOnly) {
        Log() << L"Station list not saved: the file is marked as read-only";
        return false;
    }
    if (!stations.SaveM3U(path_)) {
        Log() << L"Station list could not be saved";
        return false;
    }
    Remember(stations);
    return true;
}
