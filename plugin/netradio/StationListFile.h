// The station list's file. It is read and written whole, and watched for changes made beside
// the radio (a text editor, the settings page's "Edit radio stations"), so that they are taken
// in before the radio writes the file again: nothing the driver typed into it is lost.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "media/Playlist.h"

class StationListFile {
public:
    explicit StationListFile(std::wstring path) : path_(std::move(path)) {}

    // Reads the file into the emptied list. A file that is there but cannot be read is kept
    // from being written over for the rest of the run.
    void Load(Playlist& stations);
    // Whether the file on disk is no longer what was last read or written (size, time and, to
    // be sure, its digest).
    bool ChangedOnDisk();
    // Reads the changed file into the list, keeping what this run changed in the list since:
    // the stations it added (downloads) are appended, the ones it deleted stay deleted.
    void TakeInChanges(Playlist& stations);
    // Writes the list, unless the file could not be read or is marked read-only (false).
    bool Save(const Playlist& stations);

private:
    struct Stamp {
        bool exists = false;
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        std::string digest;
        bool operator==(const Stamp&) const = default;
    };
    Stamp Current(bool withDigest) const;
    // What the file now holds, as the base of the next change.
    void Remember(const Playlist& fileContent);

    std::wstring path_;
    Stamp stamp_;
    bool readable_ = true;
    std::vector<std::wstring> knownUris_;  // the file's addresses as last read or written
};
