/*
 * Turns the platform's device-change messages into calls of the owner's insert or remove handler
 * with a drive letter. WatchMedia registers the window once it exists, and the destructor
 * unregisters it while a handle remains.
 */
#include "media/MediaWatcher.h"

#include "host/Log.h"
#include "platform/media_watch.h"

namespace {

// The letter of the lowest drive in the unit mask; 0 when the mask names none.
wchar_t FirstDriveLetter(std::uint32_t unitMask) {
    for (int bit = 0; bit < 26; ++bit) {
        // Mask 0x14 sets bits 2 and 4 and gives 'C'.
        if (unitMask & (1u << bit)) return static_cast<wchar_t>(L'A' + bit);
    }
    return 0;
}

}  // namespace

MediaWatcher::~MediaWatcher() {
    if (hWnd) platform::UnwatchMedia(hWnd);
}

void MediaWatcher::OnAfterCreate() { platform::WatchMedia(hWnd); }

platform::LResult MediaWatcher::WndProc(platform::WindowHandle hwnd, unsigned message,
                                        platform::WParam wParam, platform::LParam lParam) {
    const auto* volume = reinterpret_cast<const platform::DeviceBroadcastVolume*>(lParam);
    // Only volume changes reach a handler, and only when the mask names a drive; every message,
    // handled or not, still goes to the default procedure.
    if (message == platform::WM_DEVICECHANGE && volume &&
        volume->deviceType == platform::DBT_DEVTYP_VOLUME) {
        wchar_t letter = FirstDriveLetter(volume->unitMask);
        if (wParam == platform::DBT_DEVICEARRIVAL) {
            Log() << L"WM_DEVICECHANGE / DBT_DEVICE_ARRIVAL";
            if (insertHandler && letter) insertHandler(letter, GetUserData());
        } else if (wParam == platform::DBT_DEVICEREMOVECOMPLETE) {
            Log() << L"WM_DEVICECHANGE / DBT_DEVICEREMOVECOMPLETE";
            if (removeHandler && letter) removeHandler(letter, GetUserData());
        }
    }
    return platform::DefaultWindowProc(hwnd, message, wParam, lParam);
}
