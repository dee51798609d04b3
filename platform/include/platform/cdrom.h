// Audio-CD drives: the table of contents of the disc in a drive named by its letter.
//
// Drive letters map to Linux optical drives in a fixed order: D is the first drive (/dev/sr0),
// E the second (/dev/sr1) and so on up to Z. A letter can be pointed at any device with the
// environment variable WAVORY_CDROM_<letter> (WAVORY_CDROM_D=/dev/cdrom). A, B and C name no
// drive unless given that way.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct CdTrack {
    int number = 0;
    bool isData = false;  // the control field's data bit: not an audio track
};

struct CdToc {
    int firstTrack = 0;
    int lastTrack = 0;
    std::vector<CdTrack> tracks;  // first to last track, in order
};

// The device path of the drive a letter names (upper or lower case); empty for none.
std::string CdromDevicePath(wchar_t driveLetter);

// The table of contents of the disc in the drive; nothing when the drive does not exist, is
// empty or cannot be read. Bounded by the drive's own command time-outs.
std::optional<CdToc> ReadCdToc(wchar_t driveLetter);

// Replaces the drive access for tests: the reader is asked instead of any device. An empty
// function restores the real drives.
using CdTocReader = std::function<std::optional<CdToc>(wchar_t driveLetter)>;
void SetCdTocReader(CdTocReader reader);

}  // namespace platform
