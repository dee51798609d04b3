// Windows itself broadcasts WM_DEVICECHANGE with a DEV_BROADCAST_VOLUME (the layout of
// DeviceBroadcastVolume) to every top-level window when a disc arrives or leaves, so the
// drives are not polled; only a probe that a test installs is.
#include "../common/native.h"

namespace platform::native {

MediaPresenceProbe DiscProbe() { return {}; }

}  // namespace platform::native
