// Media arrival and removal in optical drives, delivered as device-change messages.
//
// A watched window receives WM_DEVICECHANGE with wParam DBT_DEVICEARRIVAL or
// DBT_DEVICEREMOVECOMPLETE and lParam pointing at a DeviceBroadcastVolume whose unit mask has
// the drive's bit (bit 0 = A). The block stays valid for the life of the process, so the
// message can be posted. Drives are named by the letters of platform/cdrom.h and polled about
// once a second on a thread of their own; messages arrive through the window's message loop.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/window.h"

namespace platform {

constexpr WParam DBT_DEVICEARRIVAL = 0x8000;
constexpr WParam DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr std::uint32_t DBT_DEVTYP_VOLUME = 2;
constexpr std::uint16_t DBTF_MEDIA = 1;

struct DeviceBroadcastVolume {
    std::uint32_t size = sizeof(DeviceBroadcastVolume);
    std::uint32_t deviceType = DBT_DEVTYP_VOLUME;
    std::uint32_t reserved = 0;
    std::uint32_t unitMask = 0;
    std::uint16_t flags = 0;
};

// Starts (or stops) sending the window media notifications of every drive.
void WatchMedia(WindowHandle window);
void UnwatchMedia(WindowHandle window);

// Whether a disc is in the drive a letter names; for tests, the probe can be replaced (an
// empty function restores the drives). The poller asks it for every letter A to Z.
using MediaPresenceProbe = std::function<bool(wchar_t driveLetter)>;
void SetMediaPresenceProbe(MediaPresenceProbe probe);
// Milliseconds between polls (1000 by default); tests shorten it.
void SetMediaPollInterval(unsigned milliseconds);

}  // namespace platform
