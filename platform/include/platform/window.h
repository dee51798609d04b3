// Windows, messages and timers: a small registry and message loop that behaves like the
// desktop window manager the plugin was written against. It draws nothing; SFML and GTK
// windows hang off it through pump hooks. Windows belong to the thread that created them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Handles are 32-bit, as the simulator stores its main window's handle in a 32-bit field.
using WindowHandle = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using WindowProc = LResult (*)(WindowHandle, unsigned message, WParam, LParam);
using TimerProc = void (*)(WindowHandle, unsigned message, std::uintptr_t id, std::uint32_t tick);

// Message numbers keep their classic values so logs and tests read familiar.
enum Message : unsigned {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETTEXT = 0x000C,
    WM_CLOSE = 0x0010,
    WM_SHOWWINDOW = 0x0018,
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_NCHITTEST = 0x0084,
    WM_NOTIFY = 0x004E,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_DEVICECHANGE = 0x0219,
    WM_USER = 0x0400,
};

// Answers to WM_NCHITTEST: the client area, or the caption (dragging the window moves it).
enum HitTest : int { HTCLIENT = 1, HTCAPTION = 2 };

// Mouse messages carry a point as two signed 16-bit halves: x low, y high.
inline LParam MakePointParam(int x, int y) {
    return static_cast<LParam>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(x & 0xFFFF));
}
inline int PointParamX(LParam lParam) { return static_cast<std::int16_t>(lParam & 0xFFFF); }
inline int PointParamY(LParam lParam) { return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF); }

// Notification codes of a page control (WM_NOTIFY), as the simulator's options dialog sends them.
enum PageNotify : int { TCN_SELCHANGE = -551, TCN_SELCHANGING = -552 };

// The header of a WM_NOTIFY message; lParam points at it.
struct NotifyHeader {
    WindowHandle from = 0;
    std::uintptr_t id = 0;
    int code = 0;
};

enum Style : std::uint32_t {
    WS_CHILD = 0x40000000u,
    WS_VISIBLE = 0x10000000u,
    WS_POPUP = 0x80000000u,
};
enum ExStyle : std::uint32_t { WS_EX_LAYERED = 0x00080000u };
enum ShowCommand : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5 };

struct Point {
    int x = 0, y = 0;
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct CreateParams {
    std::string className;
    std::wstring title;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    WindowHandle parent = 0;
    void* createParam = nullptr;  // handed to WM_CREATE as lParam
};

bool RegisterWindowClass(const std::string& className, WindowProc proc);
bool UnregisterWindowClass(const std::string& className);

// Creates a window of a registered class; 0 when the class is unknown. A window of an
// unregistered class may still be created with proc == nullptr (host windows that only
// exist to be found and subclassed use DefaultWindowProc).
WindowHandle CreateWindow(const CreateParams& params);
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

std::string GetClassName(WindowHandle window);
WindowHandle GetParent(WindowHandle window);
std::vector<WindowHandle> GetChildren(WindowHandle window);
// First direct child of `className` (and with `text`, when given); 0 if none.
WindowHandle FindChild(WindowHandle parent, const std::string& className,
                       const std::wstring* text = nullptr);
// Top-level windows created by the calling thread, oldest first.
std::vector<WindowHandle> GetThreadTopLevelWindows();
WindowHandle FindTopLevelWindow(const std::string& className);

std::wstring GetWindowText(WindowHandle window);
void SetWindowText(WindowHandle window, const std::wstring& text);
bool ShowWindow(WindowHandle window, int command);
bool IsWindowVisible(WindowHandle window);
Rect GetWindowRect(WindowHandle window);  // position relative to the parent, or the screen
void MoveWindow(WindowHandle window, int x, int y, int width, int height);
std::uint32_t GetWindowStyle(WindowHandle window);
std::uint32_t GetWindowExStyle(WindowHandle window);
// The window's top-left corner on the screen: its position plus those of its ancestors.
Rect GetWindowScreenRect(WindowHandle window);
// The window that takes keyboard input; 0 for none.
void SetFocus(WindowHandle window);
WindowHandle GetFocus();
Rect GetScreenRect();

// Subclassing: replaces the window procedure and returns the previous one.
WindowProc SetWindowProc(WindowHandle window, WindowProc proc);
WindowProc GetWindowProc(WindowHandle window);
LResult CallWindowProc(WindowProc proc, WindowHandle window, unsigned message, WParam, LParam);
LResult DefaultWindowProc(WindowHandle window, unsigned message, WParam, LParam);

// Sends run the procedure now on the calling thread; posts queue for the loop.
LResult SendMessage(WindowHandle window, unsigned message, WParam wParam = 0, LParam lParam = 0);
bool PostMessage(WindowHandle window, unsigned message, WParam wParam = 0, LParam lParam = 0);

// Timers fire from PumpMessages on the thread that set them. With window 0 a new id is
// returned; with a window the given id is used (and replaces an existing timer of that id).
std::uintptr_t SetTimer(WindowHandle window, std::uintptr_t id, unsigned intervalMs,
                        TimerProc proc);
bool KillTimer(WindowHandle window, std::uintptr_t id);

// Runs everything due on the calling thread: posted messages, due timers and the pump hooks.
void PumpMessages();
// Hooks run on every pump (SFML and GTK event processing). Returns an id for RemovePumpHook.
int AddPumpHook(std::function<void()> hook);
void RemovePumpHook(int id);

// Milliseconds from a monotonic clock.
std::uint64_t TickCount();

}  // namespace platform
