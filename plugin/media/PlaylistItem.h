// One entry of a playlist: a disc track or a radio station.
#pragma once
#include <string>

struct PlaylistItem {
    std::wstring uri;     // local path, "cdda:///" location or network URL, as the source gave it
    std::wstring title;   // empty when the source gives none
    std::string pathOpt;  // extra player option (audio-CD tracks); never written to files
};
