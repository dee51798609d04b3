// Faults at the plugin's entry points from the host stay there: logged once with their place,
// and the host's call returns.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <thread>

#include "backend/BasicThread.h"
#include "config/HWNDWrapper.h"
#include "host/Guard.h"
#include "host/Log.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a log file named from the seed and the test name. The logger is opened before the
// test and closed before the file is deleted, so LoggedOnce reads only what that test produced.
class GuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        logPath =
            fs::temp_directory_path() /
            ("wavory-guard-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
        LoggerInitAt(logPath.string());
    }
    void TearDown() override {
        LoggerClose();
        fs::remove(logPath);
    }
    std::string LogText() const {
        std::ifstream file(logPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // True when `part` is in the log exactly once.
    bool LoggedOnce(const std::string& part) const {
        const std::string text = LogText();
        // When the first and last occurrences are at the same position, the text appears exactly
        // once.
        return text.find(part) != std::string::npos && text.find(part) == text.rfind(part);
    }
    fs::path logPath;
};

// Sending this message makes the window procedure throw. The next message number returns 42, which
// shows that later messages are still handled normally.
constexpr unsigned kFaultMessage = platform::WM_USER + 7;

class FaultyWindow : public HWNDWrapper {
public:
    platform::LResult WndProc(platform::WindowHandle hwnd, unsigned message,
                              platform::WParam wParam, platform::LParam lParam) override {
        if (message == kFaultMessage) throw std::out_of_range("row 7 of 2");
        if (message == kFaultMessage + 1) return 42;
        return platform::DefaultWindowProc(hwnd, message, wParam, lParam);
    }
};

class FaultyWorker : public BasicThread {
public:
    // Joining in the destructor keeps the thread from running past the object it belongs to.
    ~FaultyWorker() override { Join(); }
    std::atomic<bool> ran{false};

protected:
    void Entry() override {
        ran = true;
        throw std::bad_alloc();
    }
};

}  // namespace

// Guarded runs the function and returns its result. When the function throws, Guarded returns the
// fallback, -1 here. Three ticks throw, but each kind of fault must be logged once. A thrown int,
// which is not a standard exception, is logged as "of unknown type".
TEST_F(GuardTest, AThrowIsLoggedOnceWithItsPlaceAndTheCallReturnsItsFallback) {
    struct Case {
        std::function<void()> fault;
        std::string logged;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("no such station"); },
         "Error: no such station (caught in the timer tick; the radio goes on)"},
        {[] { throw 42; }, "Error: an exception of unknown type (caught in the timer tick;"},
    };
    for (const Case& c : cases) {
        for (int tick = 0; tick < 3; ++tick) {
            EXPECT_EQ(Guarded("the timer tick", -1,
                              [&] {
                                  c.fault();
                                  return 1;
                              }),
                      -1);
        }
        EXPECT_TRUE(LoggedOnce(c.logged)) << LogText();
    }
    EXPECT_EQ(Guarded("the timer tick", -1, [] { return 1; }), 1);
}

// Both throwing sends return 0 and the window keeps working, so the third send returns 42. The two
// faults produce a single log line.
TEST_F(GuardTest, AWindowProcedureThatThrowsAnswersZeroAndTheWindowLivesOn) {
    ASSERT_TRUE(HWNDWrapper::RegisterWindowClass());
    {
        FaultyWindow window;
        ASSERT_TRUE(window.Create(L"faulty", platform::WS_POPUP, 0, 0, 0, 10, 10, 0));
        EXPECT_EQ(platform::SendMessage(window.GetHandle(), kFaultMessage), 0);
        EXPECT_EQ(platform::SendMessage(window.GetHandle(), kFaultMessage), 0);
        EXPECT_EQ(platform::SendMessage(window.GetHandle(), kFaultMessage + 1), 42);
    }
    // The window has already been destroyed at the end of the block above, so the class can be
    // unregistered.
    HWNDWrapper::UnregisterWindowClass();
    EXPECT_TRUE(LoggedOnce("Error: row 7 of 2 (caught in a window procedure; the radio goes on)"))
        << LogText();
}

TEST_F(GuardTest, AWorkerThreadThatThrowsEndsAndCanRunAgain) {
    FaultyWorker worker;
    for (int run = 0; run < 2; ++run) {
        worker.ran = false;
        worker.Launch();
        // Polls for the thread to end, for at most 10 seconds, so a thread that hangs fails the
        // test instead of blocking it forever.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (worker.IsAlive() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(worker.IsAlive());
        EXPECT_TRUE(worker.ran);
    }
    // Two runs throw, yet the log holds a single line. The second run shows that a thread that
    // ended by throwing can be launched again.
    EXPECT_TRUE(LoggedOnce("(caught in a worker thread; the radio goes on)")) << LogText();
}
