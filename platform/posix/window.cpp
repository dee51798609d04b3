/*
 * Emulates a message-based windowing API inside the process, using one registry of windows, window
 * classes, per-thread posted-message queues, timers and pump hooks, all under registryMutex. Each
 * window records its procedure, its parent and children, and the thread that created it.
 * SendMessage calls the procedure at once on the calling thread. PostMessage queues a message for
 * the window's owner thread, and PumpMessages, run on a thread, delivers that thread's queue,
 * fires that thread's due timers and then runs every pump hook.
 */
#include "platform/window.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace platform {
namespace {

// rect is relative to the parent, and owner is the creating thread, whose queue receives posted
// messages. serial lets GetThreadTopLevelWindows restore creation order, which the unordered map
// does not keep.
struct WindowData {
    std::string className;
    std::wstring text;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    Rect rect;
    WindowHandle parent = 0;
    std::vector<WindowHandle> children;
    bool visible = false;
    WindowProc proc = nullptr;
    std::thread::id owner;
    std::uint64_t serial = 0;  // creation order
};

// Waits in its owner thread's queue until DispatchPosted hands it to SendMessage.
struct PostedMessage {
    WindowHandle window;
    unsigned message;
    WParam wParam;
    LParam lParam;
};

// window 0 marks a thread timer, whose id is generated. due is the TickCount in milliseconds of
// the next firing. Only owner, the thread that set the timer, fires it.
struct Timer {
    WindowHandle window;
    std::uintptr_t id;
    unsigned intervalMs;
    TimerProc proc;
    std::uint64_t due;
    std::thread::id owner;
};

// Everything below is guarded by registryMutex. Window procedures, timer procedures and hooks
// are always called with the lock released, since they call back into the registry.
std::mutex registryMutex;
std::unordered_map<WindowHandle, WindowData> windows;
std::map<std::string, WindowProc> classes;
std::unordered_map<std::thread::id, std::deque<PostedMessage>> queues;
std::vector<Timer> timers;
std::map<int, std::function<void()>> pumpHooks;
// Handles start here and grow by 4, so no window gets handle 0, which every call treats as "no
// window".
WindowHandle nextHandle = 0x10010;
std::uintptr_t nextTimerId = 0x7F00;
std::uint64_t nextSerial = 1;
int nextHookId = 1;

// The caller must hold registryMutex. The pointer stays valid until that entry is erased.
WindowData* Find(WindowHandle window) {
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

// Takes the lock itself and returns a copy of the procedure, so the caller can invoke it after the
// lock is released.
WindowProc ProcOf(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    return data ? data->proc : nullptr;
}

// Does nothing when the parent is 0 or no longer exists.
void RemoveFromParent(WindowHandle window, WindowHandle parent) {
    if (WindowData* data = Find(parent)) {
        auto& siblings = data->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
}

}  // namespace

// emplace never overwrites, so registering a name that already exists returns false and keeps the
// first procedure.
bool RegisterWindowClass(const std::string& className, WindowProc proc) {
    std::lock_guard lock(registryMutex);
    return classes.emplace(className, proc).second;
}

bool UnregisterWindowClass(const std::string& className) {
    std::lock_guard lock(registryMutex);
    return classes.erase(className) > 0;
}

// A class that is not registered falls back to DefaultWindowProc. A nonzero parent that does not
// exist makes the call fail with 0 before a handle is used. WM_CREATE is sent after the lock is
// dropped, with createParam in lParam. Its result is ignored, so the window exists whatever the
// procedure answers.
WindowHandle CreateWindow(const CreateParams& params) {
    WindowHandle handle;
    {
        std::lock_guard lock(registryMutex);
        auto found = classes.find(params.className);
        WindowProc proc = found != classes.end() ? found->second : nullptr;
        if (params.parent && !Find(params.parent)) return 0;
        handle = nextHandle;
        nextHandle += 4;
        WindowData data;
        data.className = params.className;
        data.text = params.title;
        data.style = params.style;
        data.exStyle = params.exStyle;
        // Stored as edges: x 10 with width 100 gives left 10 and right 110.
        data.rect = {params.x, params.y, params.x + params.width, params.y + params.height};
        data.parent = params.parent;
        data.visible = (params.style & WS_VISIBLE) != 0;
        data.proc = proc ? proc : &DefaultWindowProc;
        data.owner = std::this_thread::get_id();
        data.serial = nextSerial++;
        windows.emplace(handle, std::move(data));
        // Children are appended, so FindChild searches them in creation order.
        if (params.parent) Find(params.parent)->children.push_back(handle);
    }
    SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LParam>(params.createParam));
    return handle;
}

// Sends WM_DESTROY to the window first. Then it destroys each child depth-first, working from a
// copy of the child list. Only after that does it remove the window, together with its timers and
// any messages posted to it on every thread.
bool DestroyWindow(WindowHandle window) {
    if (!IsWindow(window)) return false;
    SendMessage(window, WM_DESTROY);
    for (WindowHandle child : GetChildren(window)) DestroyWindow(child);
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    // A message handler may already have removed the window. That still counts as success.
    if (!data) return true;
    RemoveFromParent(window, data->parent);
    windows.erase(window);
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.window == window; }),
                 timers.end());
    for (auto& [thread, queue] : queues)
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [&](const PostedMessage& m) { return m.window == window; }),
                    queue.end());
    return true;
}

bool IsWindow(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    return window != 0 && Find(window) != nullptr;
}

std::string GetClassName(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    return data ? data->className : std::string();
}

WindowHandle GetParent(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    return data ? data->parent : 0;
}

std::vector<WindowHandle> GetChildren(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    return data ? data->children : std::vector<WindowHandle>{};
}

// Searches only direct children and returns the first one whose class matches and, when text is
// given, whose title also matches. Returns 0 if none match.
WindowHandle FindChild(WindowHandle parent, const std::string& className,
                       const std::wstring* text) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(parent);
    if (!data) return 0;
    for (WindowHandle child : data->children) {
        WindowData* candidate = Find(child);
        if (candidate && candidate->className == className && (!text || candidate->text == *text))
            return child;
    }
    return 0;
}

// Returns windows without WS_CHILD that were created by the calling thread, sorted by serial.
std::vector<WindowHandle> GetThreadTopLevelWindows() {
    std::lock_guard lock(registryMutex);
    std::vector<std::pair<std::uint64_t, WindowHandle>> found;
    for (const auto& [handle, data] : windows)
        if (!(data.style & WS_CHILD) && data.owner == std::this_thread::get_id())
            found.emplace_back(data.serial, handle);
    std::sort(found.begin(), found.end());
    std::vector<WindowHandle> result;
    for (const auto& [serial, handle] : found) result.push_back(handle);
    return result;
}

std::wstring GetWindowText(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    return data ? data->text : std::wstring();
}

void SetWindowText(WindowHandle window, const std::wstring& text) {
    {
        std::lock_guard lock(registryMutex);
        WindowData* data = Find(window);
        if (!data) return;
        data->text = text;
    }
    // lParam points into the caller's text, which is valid only for the duration of this call.
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LParam>(text.c_str()));
}

// Any command other than SW_HIDE shows the window. WM_SHOWWINDOW is sent only when visibility
// actually changes. The result is the previous visibility.
bool ShowWindow(WindowHandle window, int command) {
    bool wasVisible;
    bool show = command != SW_HIDE;
    {
        std::lock_guard lock(registryMutex);
        WindowData* data = Find(window);
        if (!data) return false;
        wasVisible = data->visible;
        data->visible = show;
    }
    if (wasVisible != show) SendMessage(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    return wasVisible;
}

bool IsWindowVisible(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    return data && data->visible;
}

Rect GetWindowRect(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    return data ? data->rect : Rect{};
}

void MoveWindow(WindowHandle window, int x, int y, int width, int height) {
    {
        std::lock_guard lock(registryMutex);
        WindowData* data = Find(window);
        if (!data) return;
        data->rect = {x, y, x + width, y + height};
    }
    SendMessage(window, WM_WINDOWPOSCHANGED);
    // Both messages are sent after the rect is stored. For a width of 640 and height of 480,
    // lParam is (480 << 16) | 640, which is 0x01E00280.
    SendMessage(window, WM_SIZE, 0, static_cast<LParam>((height << 16) | (width & 0xFFFF)));
}

std::uint32_t GetWindowStyle(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    return data ? data->style : 0;
}

std::uint32_t GetWindowExStyle(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    return data ? data->exStyle : 0;
}

// Adds the left and top of every ancestor: a child at (5,5) inside a parent at (100,50) gives left
// 105 and top 55. The walk ends at parent 0, because Find never matches 0.
Rect GetWindowScreenRect(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    if (!data) return {};
    Rect rect = data->rect;
    for (WindowData* parent = Find(data->parent); parent; parent = Find(parent->parent)) {
        rect.left += parent->rect.left;
        rect.right += parent->rect.left;
        rect.top += parent->rect.top;
        rect.bottom += parent->rect.top;
    }
    return rect;
}

namespace {
WindowHandle focusWindow = 0;  // guarded by registryMutex
}

void SetFocus(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    focusWindow = Find(window) ? window : 0;
}

WindowHandle GetFocus() {
    std::lock_guard lock(registryMutex);
    // Checking again here makes focus on a window that has since been destroyed read as 0.
    return Find(focusWindow) ? focusWindow : 0;
}

Rect GetScreenRect() { return {0, 0, 1920, 1080}; }

// Returns the procedure it replaced, so the new one can pass messages on through CallWindowProc.
// Returns nullptr if the window does not exist.
WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    if (!data) return nullptr;
    WindowProc previous = data->proc;
    data->proc = proc;
    return previous;
}

WindowProc GetWindowProc(WindowHandle window) { return ProcOf(window); }

LResult CallWindowProc(WindowProc proc, WindowHandle window, unsigned message, WParam wParam,
                       LParam lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

// WM_CLOSE destroys the window, WM_NCHITTEST answers HTCLIENT, and every other message returns 0.
LResult DefaultWindowProc(WindowHandle window, unsigned message, WParam, LParam) {
    if (message == WM_CLOSE) DestroyWindow(window);
    if (message == WM_NCHITTEST) return HTCLIENT;
    return 0;
}

// Runs on the calling thread, whatever thread owns the window. An unknown window yields 0.
LResult SendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    WindowProc proc = ProcOf(window);
    return proc ? proc(window, message, wParam, lParam) : 0;
}

bool PostMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    std::lock_guard lock(registryMutex);
    WindowData* data = Find(window);
    if (!data) return false;
    // The owner's queue is created on first use. Posting to an unknown window returns false.
    queues[data->owner].push_back({window, message, wParam, lParam});
    return true;
}

// With window 0, the given id is ignored and a fresh one is generated and returned. With a window,
// a timer that has the same window and id is replaced and 1 is returned. A window that does not
// exist returns 0.
std::uintptr_t SetTimer(WindowHandle window, std::uintptr_t id, unsigned intervalMs,
                        TimerProc proc) {
    std::lock_guard lock(registryMutex);
    if (window && !Find(window)) return 0;
    if (!window) id = nextTimerId++;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.window == window && t.id == id; }),
                 timers.end());
    // Intervals under 10 ms are raised to 10, so an interval of 0 fires every 10 ms.
    unsigned interval = std::max(intervalMs, 10u);
    timers.push_back(
        {window, id, interval, proc, TickCount() + interval, std::this_thread::get_id()});
    return window ? 1 : id;
}

// Returns true only if a matching timer was removed.
bool KillTimer(WindowHandle window, std::uintptr_t id) {
    std::lock_guard lock(registryMutex);
    auto before = timers.size();
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.window == window && t.id == id; }),
                 timers.end());
    return timers.size() != before;
}

namespace {

void DispatchPosted() {
    std::deque<PostedMessage> batch;
    {
        std::lock_guard lock(registryMutex);
        // Taking the whole queue at once means messages posted during dispatch wait for the next
        // pump.
        batch.swap(queues[std::this_thread::get_id()]);
    }
    for (const auto& m : batch) SendMessage(m.window, m.message, m.wParam, m.lParam);
}

// Copies each due timer under the lock, then calls each one with the lock released. A timer due at
// 1000 with an interval of 100, pumped at 1350, fires once and is next due at 1450.
void FireDueTimers() {
    std::vector<Timer> due;
    {
        std::lock_guard lock(registryMutex);
        std::uint64_t now = TickCount();
        for (auto& timer : timers) {
            if (timer.owner != std::this_thread::get_id() || timer.due > now) continue;
            due.push_back(timer);
            timer.due = now + timer.intervalMs;  // a late timer fires once, it does not catch up
        }
    }
    for (const auto& timer : due) {
        // A timer killed by an earlier callback in this batch does not fire.
        {
            std::lock_guard lock(registryMutex);
            bool alive = std::any_of(timers.begin(), timers.end(), [&](const Timer& t) {
                return t.window == timer.window && t.id == timer.id;
            });
            if (!alive) continue;
        }
        // A timer with a callback gets TickCount cut to 32 bits in lParam. A timer without one is
        // sent to its window as WM_TIMER with lParam 0.
        if (timer.proc)
            timer.proc(timer.window, WM_TIMER, timer.id, static_cast<std::uint32_t>(TickCount()));
        else
            SendMessage(timer.window, WM_TIMER, timer.id, 0);
    }
}

// The hooks are copied first, so a hook may add or remove hooks. They run in increasing id order,
// the order the std::map keeps.
void RunPumpHooks() {
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(registryMutex);
        for (const auto& [id, hook] : pumpHooks) hooks.push_back(hook);
    }
    for (const auto& hook : hooks) hook();
}

}  // namespace

void PumpMessages() {
    DispatchPosted();
    FireDueTimers();
    RunPumpHooks();
}

// Ids start at 1 and only grow, so an id given back to RemovePumpHook never names a newer hook.
int AddPumpHook(std::function<void()> hook) {
    std::lock_guard lock(registryMutex);
    pumpHooks.emplace(nextHookId, std::move(hook));
    return nextHookId++;
}

void RemovePumpHook(int id) {
    std::lock_guard lock(registryMutex);
    pumpHooks.erase(id);
}

// Milliseconds on the steady clock. The count only moves forward, but its starting point has no
// fixed meaning.
std::uint64_t TickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
