// Linux tells no window about discs, so the media watcher polls the drives' status.
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>  // CDSL_CURRENT is INT_MAX

#include "../common/native.h"
#include "platform/cdrom.h"

namespace platform::native {

namespace {

bool DriveHasDisc(wchar_t letter) {
    std::string device = CdromDevicePath(letter);
    if (device.empty()) return false;
    // Non-blocking, so an empty tray is not closed and a busy drive does not hold the poller.
    int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    ::close(fd);
    return status == CDS_DISC_OK;
}

}  // namespace

MediaPresenceProbe DiscProbe() { return DriveHasDisc; }

}  // namespace platform::native
