// Message boxes. A host may take them over (the simulator stand-in prints them when it runs a
// script); without a hook they go to the standard error stream.
#pragma once
#include <functional>
#include <string>

#include "platform/window.h"

namespace platform {

enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_ICONERROR = 0x10,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40
};
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2 };

using MessageBoxHook = std::function<int(WindowHandle owner, const std::wstring& text,
                                         const std::wstring& caption, unsigned flags)>;
void SetMessageBoxHook(MessageBoxHook hook);
int ShowMessageBox(WindowHandle owner, const std::wstring& text, const std::wstring& caption,
                   unsigned flags);

// Diagnostic text for a debugger; on Linux it goes to standard error when WAVORY_DEBUG is set.
void OutputDebugString(const std::wstring& text);

}  // namespace platform
