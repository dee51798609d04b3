/*
 * Ties platform windows to C++ wrapper objects and wraps the common window calls. Windows of the
 * plugin's own class reach their wrapper through hWndMap, which Create fills once the window
 * exists, so that StaticWndProc can pass each message to the virtual WndProc. Dialogs reach theirs
 * through hWndDlgMap, which StaticDialogProc fills from the pointer that arrives with
 * WM_INITDIALOG. Destructors take the handle out of its map before the window goes, so later
 * messages no longer reach the object.
 */
#include "config/HWNDWrapper.h"

#include "host/Guard.h"
#include "platform/dialog.h"

// Never destroyed: wrappers owned by the plugin object are destroyed while the library unloads,
// after statics of this file may already be gone.
std::map<platform::WindowHandle, HWNDWrapper*>& HWNDWrapper::hWndMap =
    *new std::map<platform::WindowHandle, HWNDWrapper*>();
std::map<platform::WindowHandle, HWNDDialogWrapper*>& HWNDDialogWrapper::hWndDlgMap =
    *new std::map<platform::WindowHandle, HWNDDialogWrapper*>();

void HWNDWrapperBase::Destroy() { platform::DestroyWindow(hWnd); }
void HWNDWrapperBase::Show(int command) { platform::ShowWindow(hWnd, command); }
void HWNDWrapperBase::Update() { platform::SendMessage(hWnd, platform::WM_NULL); }
bool HWNDWrapperBase::IsVisible() const { return platform::IsWindowVisible(hWnd); }

// Built from the window rectangle, so this is the outer size placed at 0,0: a window from (10,20)
// to (310,220) gives {0,0,300,200}.
platform::Rect HWNDWrapperBase::GetClientRect() const {
    platform::Rect rect = platform::GetWindowRect(hWnd);
    return {0, 0, rect.Width(), rect.Height()};
}

HWNDSize HWNDWrapperBase::GetSize() const {
    platform::Rect rect = platform::GetWindowRect(hWnd);
    return {rect.Width(), rect.Height()};
}

void HWNDWrapperBase::SetPos(int x, int y) {
    HWNDSize size = GetSize();
    platform::MoveWindow(hWnd, x, y, size.w, size.h);
}

// Keeps the left and top that GetWindowRect reports, which GetPos treats as parent-relative, and
// changes only the width and height.
void HWNDWrapperBase::SetSize(int w, int h) {
    platform::Rect rect = platform::GetWindowRect(hWnd);
    platform::MoveWindow(hWnd, rect.left, rect.top, w, h);
}

void HWNDWrapperBase::SetPosAndSize(int x, int y, int w, int h) {
    platform::MoveWindow(hWnd, x, y, w, h);
}

// Keeps the left edge and puts the window halfway down the screen: a 400-high window on a
// 1080-high screen gets top (1080-400)/2 = 340.
void HWNDWrapperBase::CentreVertical() {
    platform::Rect rect = platform::GetWindowRect(hWnd);
    platform::Rect screen = platform::GetScreenRect();
    SetPos(rect.left, (screen.Height() - rect.Height()) / 2);
}

// With relativeTo 0 the loop never runs and the parent-relative rectangle is returned. Otherwise
// each ancestor's offset is added until relativeTo or the top is reached: (10,20) inside a parent
// at (100,50), asked relative to the grandparent, gives (110,70).
platform::Rect HWNDWrapperBase::GetPos(platform::WindowHandle relativeTo) const {
    platform::Rect rect = platform::GetWindowRect(hWnd);
    // Window rectangles are kept relative to the parent; climb to the window asked for.
    for (platform::WindowHandle up = platform::GetParent(hWnd);
         relativeTo && up && up != relativeTo; up = platform::GetParent(up)) {
        platform::Rect outer = platform::GetWindowRect(up);
        rect = {rect.left + outer.left, rect.top + outer.top, rect.right + outer.left,
                rect.bottom + outer.top};
    }
    return rect;
}

platform::WindowHandle HWNDWrapperBase::GetControlByID(int id) const {
    return platform::GetDlgItem(hWnd, id);
}

platform::LResult HWNDWrapperBase::PutControlIDMessage(int id, unsigned message,
                                                       platform::WParam wParam,
                                                       platform::LParam lParam) {
    return platform::SendMessage(GetControlByID(id), message, wParam, lParam);
}

platform::WindowHandle HWNDWrapperBase::GetParentHandle() const {
    return platform::GetParent(hWnd);
}

platform::LResult HWNDWrapperBase::PutMessage(unsigned message, platform::WParam wParam,
                                              platform::LParam lParam) {
    return platform::SendMessage(hWnd, message, wParam, lParam);
}

std::wstring HWNDWrapperBase::GetTextW() const { return platform::GetWindowText(hWnd); }

void HWNDWrapperBase::SetText(const std::string& text) {
    platform::SetWindowText(hWnd, std::wstring(text.begin(), text.end()));
}

platform::WindowProc HWNDWrapperBase::Subclass(platform::WindowProc proc) {
    return platform::SetWindowProc(hWnd, proc);
}

// Removing the handle first sends any message raised during destruction or unsubclassing to the
// default procedure, because the derived part of the object is already gone when this base
// destructor runs. A taken-over window gets its old procedure back instead of being destroyed.
HWNDWrapper::~HWNDWrapper() {
    if (!hWnd) return;
    hWndMap.erase(hWnd);
    if (tookOver)
        platform::SetWindowProc(hWnd, oldProc);
    else
        platform::DestroyWindow(hWnd);
}

bool HWNDWrapper::Create(const std::wstring& title, std::uint32_t style, std::uint32_t exStyle,
                         int x, int y, int w, int h, platform::WindowHandle parent) {
    if (hWnd) return false;
    platform::CreateParams params{kClassName, title, style, exStyle, x, y, w, h, parent, this};
    hWnd = platform::CreateWindow(params);
    if (!hWnd) return false;
    // Messages sent during CreateWindow, before this entry exists, get default handling in
    // StaticWndProc; OnAfterCreate runs only once the entry is there.
    hWndMap[hWnd] = this;
    OnAfterCreate();
    return true;
}

platform::LResult HWNDWrapper::StaticWndProc(platform::WindowHandle hwnd, unsigned message,
                                             platform::WParam wParam, platform::LParam lParam) {
    // Any handle not in the map, such as a window still being created or one whose wrapper is
    // gone, gets default handling.
    auto found = hWndMap.find(hwnd);
    if (found == hWndMap.end()) return platform::DefaultWindowProc(hwnd, message, wParam, lParam);
    return Guarded("a window procedure", platform::LResult{0},
                   [&] { return found->second->WndProc(hwnd, message, wParam, lParam); });
}

bool HWNDWrapper::RegisterWindowClass() {
    return platform::RegisterWindowClass(kClassName, &StaticWndProc);
}

void HWNDWrapper::UnregisterWindowClass() { platform::UnregisterWindowClass(kClassName); }

HWNDDialogWrapper::~HWNDDialogWrapper() {
    if (!hWnd) return;
    hWndDlgMap.erase(hWnd);
    platform::DestroyWindow(hWnd);
}

// Only the success of this call depends on the returned handle; the wrapper's hWnd is set by
// StaticDialogProc while the dialog is created.
bool HWNDDialogWrapper::Create(platform::WindowHandle parent) {
    return platform::CreateDialogParam(instance, resourceId, parent, &StaticDialogProc,
                                       reinterpret_cast<platform::LParam>(this)) != 0;
}

platform::LResult HWNDDialogWrapper::StaticDialogProc(platform::WindowHandle hwnd, unsigned message,
                                                      platform::WParam wParam,
                                                      platform::LParam lParam) {
    // The dialog's first message introduces the wrapper to its window.
    if (message == platform::WM_INITDIALOG && lParam) {
        auto* wrapper = reinterpret_cast<HWNDDialogWrapper*>(lParam);
        wrapper->hWnd = hwnd;
        hWndDlgMap[hwnd] = wrapper;
    }
    // Messages that come before WM_INITDIALOG, or after the destructor has removed the handle,
    // find no wrapper and return 0.
    auto found = hWndDlgMap.find(hwnd);
    if (found == hWndDlgMap.end()) return 0;
    return Guarded("a dialog procedure", platform::LResult{0},
                   [&] { return found->second->DialogProc(hwnd, message, wParam, lParam); });
}
