/*
 * Passes message boxes and debugger lines straight to Win32; MessageBoxW's result, the button
 * pressed, is returned unchanged.
 */
#include "../common/native.h"
#include "win32.h"

namespace platform::native {

int ShowMessageBox(WindowHandle owner, const std::wstring& text, const std::wstring& caption,
                   unsigned flags) {
    return MessageBoxW(win32::ToHwnd(owner), text.c_str(), caption.c_str(), flags);
}

void WriteToDebugger(const std::wstring& text) { OutputDebugStringW(text.c_str()); }

}  // namespace platform::native
