// A hidden window that hears of media arriving in or leaving a drive and tells its owner the
// drive letter.
#pragma once
#include "config/HWNDWrapper.h"

class MediaWatcher : public HWNDWrapper {
public:
    using MediaEventHandler = void (*)(wchar_t driveLetter, void* userData);

    ~MediaWatcher() override;
    void SetMediaInsertEventHandler(MediaEventHandler handler) { insertHandler = handler; }
    void SetMediaRemoveEventHandler(MediaEventHandler handler) { removeHandler = handler; }

    platform::LResult WndProc(platform::WindowHandle hwnd, unsigned message,
                              platform::WParam wParam, platform::LParam lParam) override;
    void OnAfterCreate() override;

private:
    MediaEventHandler insertHandler = nullptr;
    MediaEventHandler removeHandler = nullptr;
};
