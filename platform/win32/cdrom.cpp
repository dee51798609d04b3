// The table of contents comes from the CD-ROM class driver (IOCTL_CDROM_READ_TOC) of the
// drive the letter names.
#include "platform/cdrom.h"

#include <mutex>

#include "win32.h"
// after windows.h
#include <winioctl.h>
// after winioctl.h
#include <ntddcdrm.h>

namespace platform {
namespace {

std::mutex readerMutex;
// When a reader is set, ReadCdToc returns its answer instead of asking the drive.
CdTocReader tocReader;  // guarded by readerMutex

// Upper-cases ASCII letters only, so 'd' becomes 'D' and any other character is unchanged.
wchar_t Upper(wchar_t letter) { return (letter >= L'a' && letter <= L'z') ? letter - 32 : letter; }

}  // namespace

// Returns "\\.\D:" for a 'd' whose root is a CD-ROM drive. It returns an empty string for anything
// that is not a letter, or for a drive of any other type.
std::string CdromDevicePath(wchar_t driveLetter) {
    wchar_t letter = Upper(driveLetter);
    if (letter < L'A' || letter > L'Z') return {};
    wchar_t root[] = {letter, L':', L'\\', 0};
    if (GetDriveTypeW(root) != DRIVE_CDROM) return {};
    return std::string("\\\\.\\") + static_cast<char>(letter) + ":";
}

void SetCdTocReader(CdTocReader reader) {
    std::lock_guard lock(readerMutex);
    tocReader = std::move(reader);
}

std::optional<CdToc> ReadCdToc(wchar_t driveLetter) {
    {
        std::lock_guard lock(readerMutex);
        if (tocReader) {
            CdTocReader reader = tocReader;
            // The reader is called while readerMutex is still held.
            return reader(driveLetter);
        }
    }
    std::string device = CdromDevicePath(driveLetter);
    if (device.empty()) return std::nullopt;
    HANDLE drive =
        CreateFileW(win32::Widen(device).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (drive == INVALID_HANDLE_VALUE) return std::nullopt;
    CDROM_TOC toc{};
    DWORD returned = 0;
    BOOL read = DeviceIoControl(drive, IOCTL_CDROM_READ_TOC, nullptr, 0, &toc, sizeof toc,
                                &returned, nullptr);
    CloseHandle(drive);
    // Fails if the ioctl fails, if the first track is 0, or if the last track comes before the
    // first.
    if (!read || toc.FirstTrack == 0 || toc.LastTrack < toc.FirstTrack) return std::nullopt;
    CdToc result;
    result.firstTrack = toc.FirstTrack;
    result.lastTrack = toc.LastTrack;
    // First track 1 and last track 12 give 12 entries, read from the front of TrackData.
    int count = toc.LastTrack - toc.FirstTrack + 1;
    if (count > MAXIMUM_NUMBER_TRACKS) return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const TRACK_DATA& track = toc.TrackData[i];
        // Bit 0x4 of the control field marks a data track.
        result.tracks.push_back({track.TrackNumber, (track.Control & 0x4) != 0});
    }
    return result;
}

}  // namespace platform
