// Windows, messages, timers and subclassing on the system's own user32.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "ForeignWindow.h"
#include "platform/window.h"

using namespace platform;

namespace {

// One recorded call to RecordingProc, kept so tests can check the order and parameters of
// messages.
struct Seen {
    unsigned message;
    WParam wParam;
    LParam lParam;
};
// Shared by RecordingProc and the tests; SetUp clears it so each test starts with an empty record.
std::vector<Seen> seen;
constexpr unsigned kPing = WM_USER + 1;

// Records creation, timer, destruction and application-defined messages (WM_USER and above). It
// answers kPing with twice its lParam, so 21 gives 42, and hands every other message to the
// default procedure.
LResult RecordingProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (message == WM_CREATE || message == WM_TIMER || message == WM_DESTROY || message >= WM_USER)
        seen.push_back({message, wParam, lParam});
    if (message == kPing) return lParam * 2;
    return DefaultWindowProc(window, message, wParam, lParam);
}

// Linear scan of the record: true if any recorded call carried this message.
bool Seen(unsigned message) {
    for (const auto& s : seen)
        if (s.message == message) return true;
    return false;
}

// Pumps the calling thread's messages until `done` holds or five seconds pass.
bool PumpUntil(const std::function<bool()>& done) {
    // The deadline is five seconds on the tick counter; the function returns false if it passes
    // while done is still false.
    std::uint64_t deadline = TickCount() + 5000;
    while (!done()) {
        if (TickCount() > deadline) return false;
        PumpMessages();
        // The short sleep keeps the loop from spinning at full speed between pumps.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class WindowTest : public ::testing::Test {
protected:
    // The class is registered before each test and unregistered after it, so every test creates
    // windows of a freshly registered class.
    void SetUp() override {
        seen.clear();
        RegisterWindowClass("RecordingWindow", &RecordingProc);
    }
    void TearDown() override { UnregisterWindowClass("RecordingWindow"); }
};

}  // namespace

TEST_F(WindowTest, CreationSendPostTextAndFamily) {
    int token = 0;
    CreateParams params;
    params.className = "RecordingWindow";
    params.title = L"Radio \u00C4\u20AC";
    // The test expects this pointer itself as the lParam recorded for WM_CREATE.
    params.createParam = &token;
    WindowHandle window = CreateWindow(params);
    ASSERT_NE(window, 0u);
    // WM_CREATE is delivered during CreateWindow, so it is already recorded when the call returns.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().message, static_cast<unsigned>(WM_CREATE));
    EXPECT_EQ(seen.front().lParam, reinterpret_cast<LParam>(&token));

    EXPECT_EQ(GetClassName(window), "RecordingWindow");
    EXPECT_EQ(GetWindowText(window), L"Radio \u00C4\u20AC");
    SetWindowText(window, L"other");
    EXPECT_EQ(GetWindowText(window), L"other");

    // SendMessage runs the procedure and returns its result: 21 doubled.
    EXPECT_EQ(SendMessage(window, kPing, 0, 21), 42);
    ASSERT_TRUE(PostMessage(window, WM_USER + 2, 7, 8));
    // The test expects FindChild to match this window by class name together with its title.
    EXPECT_FALSE(Seen(WM_USER + 2));  // posted messages wait for the loop
    EXPECT_TRUE(PumpUntil([] { return Seen(WM_USER + 2); }));

    CreateParams childParams;
    childParams.className = "TButton";  // a class nobody registered
    childParams.title = L"OK";
    childParams.style = WS_CHILD;
    childParams.parent = window;
    WindowHandle child = CreateWindow(childParams);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(GetParent(child), window);
    EXPECT_EQ(GetChildren(window), std::vector<WindowHandle>{child});
    std::wstring ok = L"OK", cancel = L"Cancel";
    EXPECT_EQ(FindChild(window, "TButton", &ok), child);
    // The same class with a different title finds nothing and gives 0.
    EXPECT_EQ(FindChild(window, "TButton", &cancel), 0u);
    EXPECT_EQ(FindTopLevelWindow("RecordingWindow"), window);
    EXPECT_EQ(GetParent(window), 0u);

    MoveWindow(child, 5, 6, 30, 20);
    Rect rect = GetWindowRect(child);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.Width(), 30);

    // Destroying the parent also destroys the child, and WM_DESTROY reaches the recording
    // procedure before DestroyWindow returns.
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(Seen(WM_DESTROY));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(child));
}

namespace {
// Ids that reached ThreadTimer; cleared before use in the timer test.
std::vector<std::uintptr_t> threadTimerIds;
// Counts only calls with no window and WM_TIMER, the form a thread timer's callback is expected to
// take.
void ThreadTimer(WindowHandle window, unsigned message, std::uintptr_t id, std::uint32_t) {
    if (window == 0 && message == WM_TIMER) threadTimerIds.push_back(id);
}
}  // namespace

TEST_F(WindowTest, TimersFireFromTheLoopUntilKilled) {
    CreateParams params;
    params.className = "RecordingWindow";
    WindowHandle window = CreateWindow(params);
    ASSERT_NE(window, 0u);
    // A window timer with id 77 and no callback reaches the window procedure as WM_TIMER with
    // wParam 77, which windowTimerCount counts.
    ASSERT_NE(SetTimer(window, 77, 20, nullptr), 0u);
    auto windowTimerCount = [] {
        int count = 0;
        for (const auto& s : seen)
            if (s.message == WM_TIMER && s.wParam == 77) ++count;
        return count;
    };
    EXPECT_TRUE(PumpUntil([&] { return windowTimerCount() >= 2; }));

    threadTimerIds.clear();
    // With no window, the test expects the id returned here, not the 0 passed in, to be what the
    // callback receives.
    std::uintptr_t id = SetTimer(0, 0, 20, &ThreadTimer);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(PumpUntil([] { return !threadTimerIds.empty(); }));
    EXPECT_EQ(threadTimerIds.front(), id);

    EXPECT_TRUE(KillTimer(window, 77));
    EXPECT_TRUE(KillTimer(0, id));
    PumpMessages();  // drops what was already due
    int before = windowTimerCount();
    std::size_t threadBefore = threadTimerIds.size();
    // After the kills, 200 ms of pumping, ten periods of the 20 ms timers, must add no further
    // ticks.
    std::uint64_t until = TickCount() + 200;
    while (TickCount() < until) PumpMessages();
    EXPECT_EQ(windowTimerCount(), before);
    EXPECT_EQ(threadTimerIds.size(), threadBefore);
    DestroyWindow(window);
}

namespace {
// The procedure SubclassProc replaced and forwards to; it must be set before the subclass sees a
// message.
WindowProc previousProc = nullptr;
int subclassSaw = 0;
// Counts kPing and forwards every message to the procedure it replaced.
LResult SubclassProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (message == kPing) ++subclassSaw;
    return CallWindowProc(previousProc, window, message, wParam, lParam);
}
WindowProc outerPrevious = nullptr;
int outerSaw = 0;
// A second subclass on top of SubclassProc, giving the chain OuterProc, then SubclassProc, then
// the original procedure.
LResult OuterProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (message == kPing) ++outerSaw;
    return CallWindowProc(outerPrevious, window, message, wParam, lParam);
}
}  // namespace

TEST_F(WindowTest, SubclassingAWindowOfAnotherModuleChainsToItsOwnProcedure) {
    WindowHandle foreign = CreateForeignWindow();
    ASSERT_NE(foreign, 0u);
    // The foreign window's own procedure answers kPing with 1000 plus lParam.
    EXPECT_EQ(SendMessage(foreign, kPing, 0, 1), 1001);

    subclassSaw = outerSaw = 0;
    previousProc = SetWindowProc(foreign, &SubclassProc);
    // SetWindowProc returns the procedure it replaced; it must not be null, because the subclass
    // forwards to it.
    ASSERT_NE(previousProc, nullptr);
    EXPECT_EQ(GetWindowProc(foreign), &SubclassProc);
    int foreignBefore = ForeignMessagesSeen();
    EXPECT_EQ(SendMessage(foreign, kPing, 0, 2), 1002);
    EXPECT_EQ(subclassSaw, 1);
    // The original procedure still saw the message after SubclassProc passed it on.
    EXPECT_EQ(ForeignMessagesSeen(), foreignBefore + 1);

    outerPrevious = SetWindowProc(foreign, &OuterProc);
    // Installing a second subclass returns the first, so OuterProc forwards to SubclassProc.
    EXPECT_EQ(outerPrevious, &SubclassProc);
    EXPECT_EQ(SendMessage(foreign, kPing, 0, 3), 1003);
    EXPECT_EQ(outerSaw, 1);
    EXPECT_EQ(subclassSaw, 2);

    // Taking the subclass off again restores the chain below it.
    SetWindowProc(foreign, outerPrevious);
    EXPECT_EQ(SendMessage(foreign, kPing, 0, 4), 1004);
    // outerSaw stays 1, because OuterProc is no longer called once SubclassProc is put back.
    EXPECT_EQ(outerSaw, 1);
    DestroyForeignWindow(foreign);
}

TEST_F(WindowTest, SubclassingOurOwnWindowReturnsItsClassProcedure) {
    CreateParams params;
    params.className = "RecordingWindow";
    WindowHandle window = CreateWindow(params);
    previousProc = SetWindowProc(window, &SubclassProc);
    // For our own window the replaced procedure is RecordingProc itself, so chaining reaches it
    // and kPing with 5 comes back as 10.
    EXPECT_EQ(previousProc, &RecordingProc);
    subclassSaw = 0;
    EXPECT_EQ(SendMessage(window, kPing, 0, 5), 10);
    EXPECT_EQ(subclassSaw, 1);
    DestroyWindow(window);
}
