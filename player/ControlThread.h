// Runs the libVLC calls that can wait (stop, setting a media, play, releasing a media whose
// parse is being cancelled) in order on a thread of their own, so that the command loop always
// answers at once. A call that does not return within the stuck limit means libVLC hangs:
// `onStuck` is called once with the call's name, from the watchdog thread.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace player {

class ControlThread {
public:
    using Clock = std::chrono::steady_clock;
    using Task = std::function<void()>;
    // More tasks than this waiting means libVLC has not kept up for a long time; further ones
    // are dropped (with one call of onDropped) until it catches up.
    static constexpr std::size_t kMaxWaiting = 1024;

    ControlThread(std::chrono::milliseconds stuckLimit,
                  std::function<void(const std::string&)> onStuck, std::function<void()> onDropped);
    ~ControlThread();
    ControlThread(const ControlThread&) = delete;
    ControlThread& operator=(const ControlThread&) = delete;

    // Queues the task behind all earlier ones. `name` names it in the stuck report.
    void Post(const char* name, Task task);
    // Runs `call` on the calling thread when the control thread is idle, holding it off
    // meanwhile, so that the call never waits behind a libVLC call; false when busy.
    bool RunIfIdle(const std::function<void()>& call);
    // Runs everything queued and then `last` (when given), and ends the thread. False when
    // that did not happen within `limit` (libVLC hangs). Later calls only wait.
    bool Finish(Task last, std::chrono::milliseconds limit);

private:
    void Run();
    void Watch();

    struct Entry {
        const char* name;
        Task task;
    };
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Entry> waiting_;       // guarded by lock_
    const char* running_ = nullptr;   // guarded by lock_: the task being run, if any
    bool borrowed_ = false;           // guarded by lock_: RunIfIdle is running its call
    Clock::time_point runningSince_;  // guarded by lock_
    bool ending_ = false;             // guarded by lock_
    bool ended_ = false;              // guarded by lock_
    bool dropping_ = false;           // guarded by lock_
    std::chrono::milliseconds stuckLimit_;
    std::function<void(const std::string&)> onStuck_;
    std::function<void()> onDropped_;
    std::thread worker_;
    std::thread watchdog_;
};

}  // namespace player
