/*
 * Maps drive letters to optical device paths and reads a disc's track list through libcdio.
 * ReadCdToc asks the test reader when one is set. Otherwise it resolves the letter with
 * CdromDevicePath and reads that device. The test reader is swapped and called under the same
 * lock.
 */
#include "platform/cdrom.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <cstdlib>
#include <cwctype>
#include <mutex>

namespace platform {

namespace {

std::mutex readerLock;
CdTocReader testReader;

// libcdio reports an absent drive on stderr; the caller logs what it needs itself.
void QuietCdioLog(cdio_log_level_t, const char*) {}

std::optional<CdToc> ReadDeviceToc(const std::string& device) {
    static std::once_flag quiet;
    // Installed once per process, before the first open, so libcdio's own messages stay off
    // standard error.
    std::call_once(quiet, [] { cdio_log_set_handler(QuietCdioLog); });

    CdIo_t* drive = cdio_open(device.c_str(), DRIVER_DEVICE);
    if (!drive) return std::nullopt;
    std::optional<CdToc> result;
    track_t first = cdio_get_first_track_num(drive);
    track_t last = cdio_get_last_track_num(drive);
    // A drive without a disc or without a readable track range yields no table of contents rather
    // than an empty one.
    if (first != CDIO_INVALID_TRACK && last != CDIO_INVALID_TRACK && first <= last) {
        CdToc toc;
        toc.firstTrack = first;
        toc.lastTrack = last;
        for (int number = first; number <= last; ++number) {
            track_format_t format = cdio_get_track_format(drive, static_cast<track_t>(number));
            toc.tracks.push_back({number, format != TRACK_FORMAT_AUDIO});
        }
        result = std::move(toc);
    }
    cdio_destroy(drive);
    return result;
}

}  // namespace

std::string CdromDevicePath(wchar_t driveLetter) {
    wchar_t letter = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(driveLetter)));
    if (letter < L'A' || letter > L'Z') return {};
    std::string variable = "WAVORY_CDROM_";
    variable += static_cast<char>(letter);
    if (const char* configured = std::getenv(variable.c_str()); configured && *configured)
        return configured;
    // Lowercase letters count as uppercase. Without a variable, D is /dev/sr0 and F is /dev/sr2,
    // while A to C have no default device.
    if (letter < L'D') return {};
    return "/dev/sr" + std::to_string(letter - L'D');
}

std::optional<CdToc> ReadCdToc(wchar_t driveLetter) {
    {
        std::lock_guard lock(readerLock);
        // The reader runs while the lock is held, so SetCdTocReader waits for a read in progress.
        if (testReader) return testReader(driveLetter);
    }
    std::string device = CdromDevicePath(driveLetter);
    if (device.empty()) return std::nullopt;
    return ReadDeviceToc(device);
}

void SetCdTocReader(CdTocReader reader) {
    std::lock_guard lock(readerLock);
    testReader = std::move(reader);
}

}  // namespace platform
