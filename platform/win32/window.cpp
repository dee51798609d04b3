// Windows, messages and timers are the system's own (user32). The platform's window and
// timer procedures use the C calling convention, so every window made here has one system
// procedure, Dispatch, which calls the platform procedure the window holds. Subclassing a
// window that another module made keeps that window's system procedure and hands it back
// wrapped as a platform procedure.
#include "platform/window.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "win32.h"

namespace platform {
namespace {

// What Dispatch needs for each window: the platform procedure to call and, for a subclassed
// window, the system procedure it replaced.
struct WindowState {
    WindowProc proc = nullptr;
    WNDPROC original = nullptr;  // the system procedure we replaced, when we subclassed it
};

// One lock guards the four maps and nextHookId. It is not held while a window, timer or hook
// procedure runs, so those procedures may call back into these functions.
std::mutex stateMutex;
std::map<std::string, WindowProc> classes;                  // guarded by stateMutex
std::map<HWND, WindowState> states;                         // guarded by stateMutex
std::map<std::pair<HWND, UINT_PTR>, TimerProc> timerProcs;  // guarded by stateMutex
std::map<int, std::function<void()>> pumpHooks;             // guarded by stateMutex
int nextHookId = 1;

// The caller must hold stateMutex.
WindowProc ClassProc(const std::string& className) {
    auto found = classes.find(className);
    return found == classes.end() ? nullptr : found->second;
}

// A window seen for the first time gets its class's platform procedure, or DefaultWindowProc when
// the class has none, and keeps it in states. The entry is erased after WM_NCDESTROY, the last
// message a window receives.
LRESULT CALLBACK Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowProc proc = nullptr;
    {
        std::lock_guard lock(stateMutex);
        auto found = states.find(hwnd);
        if (found != states.end()) {
            proc = found->second.proc;
        } else {
            proc = ClassProc(GetClassName(win32::FromHwnd(hwnd)));
            if (!proc) proc = &DefaultWindowProc;
            states[hwnd].proc = proc;
        }
    }
    // The platform's WM_CREATE carries the creation parameter itself.
    if (message == WM_CREATE && lParam)
        lParam = reinterpret_cast<LPARAM>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    LRESULT result = proc(win32::FromHwnd(hwnd), message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        std::lock_guard lock(stateMutex);
        states.erase(hwnd);
    }
    return result;
}

// The platform procedure that stands for a subclassed window's own system procedure.
LResult CallOriginalProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    // A window with no recorded original falls back to DefWindowProcW.
    HWND hwnd = win32::ToHwnd(window);
    WNDPROC original = nullptr;
    {
        std::lock_guard lock(stateMutex);
        auto found = states.find(hwnd);
        if (found != states.end()) original = found->second.original;
    }
    if (!original) return DefWindowProcW(hwnd, message, wParam, lParam);
    return CallWindowProcW(original, hwnd, message, wParam, lParam);
}

// The platform procedure for a window whose system procedure is not ours.
LResult CallForeignProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    // Reads the window's current system procedure on every call. A window with no procedure gives
    // 0.
    HWND hwnd = win32::ToHwnd(window);
    auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    return proc ? CallWindowProcW(proc, hwnd, message, wParam, lParam) : 0;
}

// A window is ours when its system procedure is Dispatch, whether its class was registered here or
// SetWindowProc subclassed it.
bool IsOurs(HWND hwnd) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == &Dispatch;
}

// Each class registered here uses Dispatch, this module's instance, the arrow cursor and the
// button-face colour (COLOR_BTNFACE + 1, as the system expects for colour brushes). A class that
// already exists counts as registered.
bool RegisterSystemClass(const std::string& className) {
    std::wstring name = win32::Widen(className);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Dispatch;
    windowClass.hInstance = win32::ThisModule();
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name.c_str();
    return RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Windowed timers are found by the window and the caller's id; windowless ones by a null window
// and the id the system chose. A timer with no entry does nothing.
void CALLBACK TimerThunk(HWND hwnd, UINT message, UINT_PTR id, DWORD tick) {
    TimerProc proc = nullptr;
    {
        std::lock_guard lock(stateMutex);
        auto found = timerProcs.find({hwnd, id});
        if (found != timerProcs.end()) proc = found->second;
    }
    if (proc) proc(win32::FromHwnd(hwnd), message, id, tick);
}

// Appends each window to the vector passed as list. Returning TRUE continues the enumeration.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM list) {
    reinterpret_cast<std::vector<WindowHandle>*>(list)->push_back(win32::FromHwnd(hwnd));
    return TRUE;
}

}  // namespace

// Finds the module from this function's own address, so a plugin DLL gets its own instance rather
// than the program's. The reference count is not raised, so nothing needs freeing.
HINSTANCE win32::ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&win32::ThisModule), &module);
    return module;
}

// The platform entry goes in first, so a duplicate name fails without touching the system. If
// system registration fails, the entry is removed again.
bool RegisterWindowClass(const std::string& className, WindowProc proc) {
    {
        std::lock_guard lock(stateMutex);
        if (!classes.emplace(className, proc).second) return false;
    }
    if (RegisterSystemClass(className)) return true;
    std::lock_guard lock(stateMutex);
    classes.erase(className);
    return false;
}

// Returns true once the platform entry is gone, whatever UnregisterClassW reports.
bool UnregisterWindowClass(const std::string& className) {
    {
        std::lock_guard lock(stateMutex);
        if (classes.erase(className) == 0) return false;
    }
    UnregisterClassW(win32::Widen(className).c_str(), win32::ThisModule());
    return true;
}

WindowHandle CreateWindow(const CreateParams& params) {
    std::wstring className = win32::Widen(params.className);
    auto create = [&] {
        return CreateWindowExW(params.exStyle, className.c_str(), params.title.c_str(),
                               params.style, params.x, params.y, params.width, params.height,
                               win32::ToHwnd(params.parent), nullptr, win32::ThisModule(),
                               params.createParam);
    };
    HWND hwnd = create();
    // A class nobody registered: a window that only exists to be found gets the default procedure.
    if (!hwnd && RegisterSystemClass(params.className)) hwnd = create();
    return win32::FromHwnd(hwnd);
}

bool DestroyWindow(WindowHandle window) { return ::DestroyWindow(win32::ToHwnd(window)) != 0; }
bool IsWindow(WindowHandle window) { return window != 0 && ::IsWindow(win32::ToHwnd(window)); }

// Class names are read up to 256 characters.
std::string GetClassName(WindowHandle window) {
    wchar_t name[257] = {};
    int length = GetClassNameW(win32::ToHwnd(window), name, 256);
    return length > 0 ? win32::Narrow(std::wstring_view(name, static_cast<std::size_t>(length)))
                      : std::string();
}

// Only windows with WS_CHILD report a parent; an owned top-level window gives 0.
WindowHandle GetParent(WindowHandle window) {
    HWND hwnd = win32::ToHwnd(window);
    if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) return 0;
    return win32::FromHwnd(GetAncestor(hwnd, GA_PARENT));
}

// Walks direct children only, in the order FindWindowExW returns them.
std::vector<WindowHandle> GetChildren(WindowHandle window) {
    std::vector<WindowHandle> children;
    HWND parent = win32::ToHwnd(window);
    for (HWND child = FindWindowExW(parent, nullptr, nullptr, nullptr); child;
         child = FindWindowExW(parent, child, nullptr, nullptr))
        children.push_back(win32::FromHwnd(child));
    return children;
}

// Returns the first direct child of that class. A null text matches any title.
WindowHandle FindChild(WindowHandle parent, const std::string& className,
                       const std::wstring* text) {
    if (!IsWindow(parent)) return 0;
    std::wstring name = win32::Widen(className);
    return win32::FromHwnd(FindWindowExW(win32::ToHwnd(parent), nullptr, name.c_str(),
                                         text ? text->c_str() : nullptr));
}

std::vector<WindowHandle> GetThreadTopLevelWindows() {
    std::vector<WindowHandle> found;
    EnumThreadWindows(GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&found));
    // The system lists them from the top of the z-order down; the oldest is usually at the bottom.
    std::reverse(found.begin(), found.end());
    return found;
}

std::wstring GetWindowText(WindowHandle window) {
    HWND hwnd = win32::ToHwnd(window);
    // The buffer leaves room for the terminating null. The text is then cut to what was actually
    // copied, which can be shorter if it changed between the two calls.
    int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    length = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

void SetWindowText(WindowHandle window, const std::wstring& text) {
    SetWindowTextW(win32::ToHwnd(window), text.c_str());
}

bool ShowWindow(WindowHandle window, int command) {
    return ::ShowWindow(win32::ToHwnd(window), command) != 0;
}
bool IsWindowVisible(WindowHandle window) { return ::IsWindowVisible(win32::ToHwnd(window)) != 0; }

// For a child window, the corners are mapped from screen coordinates to the parent's client
// coordinates. A top-level window keeps screen coordinates.
Rect GetWindowRect(WindowHandle window) {
    HWND hwnd = win32::ToHwnd(window);
    RECT rect{};
    if (!::GetWindowRect(hwnd, &rect)) return {};
    if (HWND parent = win32::ToHwnd(GetParent(window)))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void MoveWindow(WindowHandle window, int x, int y, int width, int height) {
    ::MoveWindow(win32::ToHwnd(window), x, y, width, height, TRUE);
}

std::uint32_t GetWindowStyle(WindowHandle window) {
    return static_cast<std::uint32_t>(GetWindowLongW(win32::ToHwnd(window), GWL_STYLE));
}

std::uint32_t GetWindowExStyle(WindowHandle window) {
    return static_cast<std::uint32_t>(GetWindowLongW(win32::ToHwnd(window), GWL_EXSTYLE));
}

// Always in screen coordinates, even for a child window.
Rect GetWindowScreenRect(WindowHandle window) {
    RECT rect{};
    if (!::GetWindowRect(win32::ToHwnd(window), &rect)) return {};
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void SetFocus(WindowHandle window) { ::SetFocus(win32::ToHwnd(window)); }
WindowHandle GetFocus() { return win32::FromHwnd(::GetFocus()); }

// The primary screen's size in pixels, with its origin at 0,0.
Rect GetScreenRect() {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// For a window whose procedure is Dispatch, only the stored platform procedure changes. The
// previous one comes back, or DefaultWindowProc when none was stored. Any other window is
// subclassed: the new procedure is stored before Dispatch is installed, so the first message
// routed finds it. The replaced system procedure is returned wrapped as CallOriginalProc.
WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
    HWND hwnd = win32::ToHwnd(window);
    if (!::IsWindow(hwnd)) return nullptr;
    if (IsOurs(hwnd)) {
        std::lock_guard lock(stateMutex);
        WindowState& state = states[hwnd];
        WindowProc previous = state.proc ? state.proc : &DefaultWindowProc;
        state.proc = proc;
        return previous;
    }
    {
        std::lock_guard lock(stateMutex);
        states[hwnd].proc = proc;
    }
    auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Dispatch)));
    std::lock_guard lock(stateMutex);
    states[hwnd].original = original;
    return &CallOriginalProc;
}

// A foreign window is reported as CallForeignProc, which calls the window's current system
// procedure when used.
WindowProc GetWindowProc(WindowHandle window) {
    HWND hwnd = win32::ToHwnd(window);
    if (!::IsWindow(hwnd)) return nullptr;
    if (!IsOurs(hwnd)) return &CallForeignProc;
    std::lock_guard lock(stateMutex);
    auto found = states.find(hwnd);
    return found != states.end() && found->second.proc ? found->second.proc : &DefaultWindowProc;
}

LResult CallWindowProc(WindowProc proc, WindowHandle window, unsigned message, WParam wParam,
                       LParam lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

LResult DefaultWindowProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    return DefWindowProcW(win32::ToHwnd(window), message, wParam, lParam);
}

LResult SendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    return SendMessageW(win32::ToHwnd(window), message, wParam, lParam);
}

// Window 0 is refused.
bool PostMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    return window != 0 && PostMessageW(win32::ToHwnd(window), message, wParam, lParam) != 0;
}

// Intervals below 10 ms become 10. With a window, the caller's id is the key and 1 is returned.
// Without a window, the system's id is returned and used as the key. A null proc installs no
// thunk, so the timer posts WM_TIMER; it also drops any procedure stored for that key.
std::uintptr_t SetTimer(WindowHandle window, std::uintptr_t id, unsigned intervalMs,
                        TimerProc proc) {
    HWND hwnd = win32::ToHwnd(window);
    if (window && !::IsWindow(hwnd)) return 0;
    std::lock_guard lock(stateMutex);
    UINT_PTR made = ::SetTimer(hwnd, id, std::max(intervalMs, 10u), proc ? &TimerThunk : nullptr);
    if (!made) return 0;
    UINT_PTR key = window ? id : made;
    if (proc)
        timerProcs[{hwnd, key}] = proc;
    else
        timerProcs.erase({hwnd, key});
    return window ? 1 : made;
}

// The platform entry is removed even when the system finds no such timer.
bool KillTimer(WindowHandle window, std::uintptr_t id) {
    HWND hwnd = win32::ToHwnd(window);
    {
        std::lock_guard lock(stateMutex);
        timerProcs.erase({hwnd, id});
    }
    return ::KillTimer(hwnd, id) != 0;
}

void PumpMessages() {
    // Bounded, so a flood of posted messages cannot hold the caller's frame forever.
    MSG message{};
    for (int i = 0; i < 10000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        // WM_QUIT is removed from the queue and dropped rather than dispatched.
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Hooks are copied under the lock and run after it is released, so a hook may add or remove
    // hooks. A hook removed during this round still runs this once.
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(stateMutex);
        for (const auto& [id, hook] : pumpHooks) hooks.push_back(hook);
    }
    for (const auto& hook : hooks) hook();
}

// Ids start at 1 and only grow, so none is reused.
int AddPumpHook(std::function<void()> hook) {
    std::lock_guard lock(stateMutex);
    pumpHooks.emplace(nextHookId, std::move(hook));
    return nextHookId++;
}

void RemovePumpHook(int id) {
    std::lock_guard lock(stateMutex);
    pumpHooks.erase(id);
}

// Milliseconds since the system started, as a 64-bit count.
std::uint64_t TickCount() { return GetTickCount64(); }

}  // namespace platform
