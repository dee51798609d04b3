// The Windows headers for the platform's own sources. Include it after the platform headers:
// the platform's constants share their classic names with the Windows macros, and the
// function-name macros below would rename the platform's own functions.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#undef CallWindowProc
#undef CreateWindow
#undef GetClassName
#undef GetCurrentDirectory
#undef GetFileAttributes
#undef GetWindowText
#undef LoadLibrary
#undef OutputDebugString
#undef PostMessage
#undef SendMessage
#undef SetCurrentDirectory
#undef SetEnvironmentVariable
#undef SetWindowText

namespace platform::win32 {

// UTF-8 to UTF-16 and back; invalid input becomes U+FFFD, nothing throws.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

inline HWND ToHwnd(std::uint32_t handle) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
}
inline std::uint32_t FromHwnd(HWND window) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}

// A readable text for a system error number.
std::string ErrorText(DWORD error);

// The module (the plugin DLL or the program) that holds the platform's code.
HINSTANCE ThisModule();

}  // namespace platform::win32
