// One virtual disc: a playlist file, a directory of audio files or an audio-CD drive.
#pragma once
#include <string>

class CD {
public:
    static constexpr int kPlaylist = 0;
    static constexpr int kDirectory = 1;
    static constexpr int kAudioCD = 2;

    bool IsCDDA() const { return useType == kAudioCD; }

    int useType = kPlaylist;
    std::wstring playlistFile;
    std::wstring directory;
    wchar_t cddaDriveLetter = L'A';
    bool includeSubDirectories = false;
};
