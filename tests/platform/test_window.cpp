/*
 * Tests the platform window layer in three parts: finding windows in the window tree and which
 * thread owns a top-level window, class procedures with subclassing and sent versus posted
 * messages, and timers run by the message loop. The procedures at file scope record or count what
 * reaches them. Each test clears or resets that shared state before it checks anything. Make fills
 * a CreateParams and adds WS_CHILD whenever it is given a parent.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/window.h"

using namespace platform;

namespace {

// Messages that reached RecordingProc, in arrival order; tests share it, so each one clears it
// before it checks.
std::vector<unsigned> seen;

LResult RecordingProc(WindowHandle, unsigned message, WParam, LParam) {
    seen.push_back(message);
    // A reply of 7 shows that a message went through to this class procedure and was not answered
    // by the subclass.
    return 7;
}

// Holds what SetWindowProc returned, so SubclassProc can pass every message other than WM_USER on
// to the procedure it replaced.
WindowProc previousProc = nullptr;
LResult SubclassProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (message == WM_USER) return 42;
    return CallWindowProc(previousProc, window, message, wParam, lParam);
}

int timerFired = 0;
void CountingTimer(WindowHandle, unsigned, std::uintptr_t, std::uint32_t) { ++timerFired; }

WindowHandle Make(const std::string& className, const std::wstring& text = L"",
                  WindowHandle parent = 0, std::uint32_t style = 0) {
    CreateParams params;
    params.className = className;
    params.title = text;
    params.parent = parent;
    // A parent makes the window a child, so WS_CHILD is added to the style it was given;
    // Make("TButton", L"OK", form) with style 0 creates a window with style WS_CHILD.
    params.style = style | (parent ? std::uint32_t(WS_CHILD) : 0u);
    return CreateWindow(params);
}

}  // namespace

TEST(WindowRegistry, TreeLookupAndThreadTopLevelWindows) {
    WindowHandle form = Make("Tform_options_test");
    WindowHandle pages = Make("TPageControl", L"", form);
    WindowHandle ok = Make("TButton", L"OK", form);
    Make("TButton", L"Cancel", form);
    std::wstring okText = L"OK";
    EXPECT_EQ(FindChild(form, "TPageControl"), pages);
    // The form has two TButton children, and the title text picks out the one named OK.
    EXPECT_EQ(FindChild(form, "TButton", &okText), ok);
    EXPECT_EQ(GetParent(ok), form);
    EXPECT_EQ(FindTopLevelWindow("Tform_options_test"), form);

    // A window made on another thread is not among this thread's top-level windows.
    WindowHandle foreign = 0;
    // The thread is joined before the checks, so foreign is already set when they read it.
    std::thread([&] { foreign = Make("Tform_foreign"); }).join();
    EXPECT_TRUE(IsWindow(foreign));
    EXPECT_EQ(FindTopLevelWindow("Tform_foreign"), 0u);

    // Destroying the parent also destroys its children, so both child handles stop being valid.
    DestroyWindow(form);
    EXPECT_FALSE(IsWindow(pages));
    EXPECT_FALSE(IsWindow(ok));
    // The window from the other thread stays valid until it is destroyed here.
    DestroyWindow(foreign);
}

TEST(WindowRegistry, ClassProcedureSubclassingAndMessages) {
    seen.clear();
    ASSERT_TRUE(RegisterWindowClass("RecordingClass", &RecordingProc));
    WindowHandle window = Make("RecordingClass");
    // WM_CREATE is the first message the class procedure sees, even though the window was created
    // before any subclass was set.
    ASSERT_EQ(seen.front(), unsigned(WM_CREATE));

    previousProc = SetWindowProc(window, &SubclassProc);
    EXPECT_EQ(SendMessage(window, WM_USER), 42);     // taken by the subclass
    EXPECT_EQ(SendMessage(window, WM_USER + 1), 7);  // passed on to the class procedure
    seen.clear();
    PostMessage(window, WM_USER + 2);
    EXPECT_TRUE(seen.empty());  // posted messages wait for the loop
    PumpMessages();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], unsigned(WM_USER + 2));

    seen.clear();
    ShowWindow(window, SW_SHOW);
    ShowWindow(window, SW_SHOW);  // no change, no message
    EXPECT_EQ(seen, std::vector<unsigned>{WM_SHOWWINDOW});
    DestroyWindow(window);
    UnregisterWindowClass("RecordingClass");
}

TEST(WindowRegistry, TimersFireFromTheLoopAndStopWhenKilled) {
    timerFired = 0;
    std::uintptr_t id = SetTimer(0, 1, 20, &CountingTimer);
    ASSERT_NE(id, 0u);
    // A 20 ms timer over 130 ms fires about 6 times; the limits of 3 to 7 allow for pumping late
    // and for sleeps that run long.
    auto end = TickCount() + 130;
    while (TickCount() < end) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(timerFired, 3);
    EXPECT_LE(timerFired, 7);
    EXPECT_TRUE(KillTimer(0, id));
    int before = timerFired;
    // 40 ms covers two periods, so if the timer were still set, the next pump would fire it.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    PumpMessages();
    EXPECT_EQ(timerFired, before);
}
