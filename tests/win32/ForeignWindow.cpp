/*
 * Creates a top-level window of a class registered once per process. Its procedure answers WM_USER
 * + 1 with lParam + 1000 and counts those messages in a file-scope counter. Window handles cross
 * this interface as 32-bit integers.
 */
#include "ForeignWindow.h"

#include <windows.h>

namespace {

int seen = 0;

LRESULT CALLBACK ForeignProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) {
        ++seen;
        return lParam + 1000;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

std::uint32_t CreateForeignWindow() {
    // Registration runs only on the first call; if it fails, every call returns 0 instead of a
    // handle.
    static bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &ForeignProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ForeignForm";
        return RegisterClassW(&windowClass) != 0;
    }();
    if (!registered) return 0;
    HWND hwnd = CreateWindowExW(0, L"ForeignForm", L"foreign", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(hwnd));
}

int ForeignMessagesSeen() { return seen; }

void DestroyForeignWindow(std::uint32_t window) {
    DestroyWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)));
}
