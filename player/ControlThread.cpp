/*
 * Runs queued tasks one at a time on a worker thread while a watchdog thread times the task being
 * run. Callers and both threads share one mutex and one condition variable, which guard the queue
 * and the running, borrowed, ending and ended flags. Finish queues a last task and marks the end;
 * the worker drains the queue before it stops, so everything posted earlier runs first.
 */
#include "ControlThread.h"

namespace player {

ControlThread::ControlThread(std::chrono::milliseconds stuckLimit,
                             std::function<void(const std::string&)> onStuck,
                             std::function<void()> onDropped)
    : stuckLimit_(stuckLimit), onStuck_(std::move(onStuck)), onDropped_(std::move(onDropped)) {
    // Started in the body, after every member they read has been built.
    worker_ = std::thread(&ControlThread::Run, this);
    watchdog_ = std::thread(&ControlThread::Watch, this);
}

ControlThread::~ControlThread() {
    bool ended = Finish({}, std::chrono::seconds(2));
    // The watchdog leaves its loop within about 100 ms of ending_ being set, so this join does not
    // wait on libVLC.
    if (watchdog_.joinable()) watchdog_.join();
    // A worker caught in libVLC cannot be joined; the process ends around it.
    if (worker_.joinable()) ended ? worker_.join() : worker_.detach();
}

void ControlThread::Post(const char* name, Task task) {
    bool dropped = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (ending_) return;
        if (waiting_.size() >= kMaxWaiting) {
            // onDropped fires once per run of drops: dropping_ stays set until a task fits again.
            dropped = !dropping_;
            dropping_ = true;
        } else {
            dropping_ = false;
            waiting_.push_back({name, std::move(task)});
        }
    }
    if (dropped && onDropped_) onDropped_();
    wake_.notify_all();
}

bool ControlThread::Finish(Task last, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(lock_);
    if (!ending_) {
        if (last) waiting_.push_back({"end", std::move(last)});
        ending_ = true;
        wake_.notify_all();
    }
    return wake_.wait_for(guard, limit, [this] { return ended_; });
}

bool ControlThread::RunIfIdle(const std::function<void()>& call) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Any task running or waiting makes this give up instead of waiting.
        if (running_ || borrowed_ || !waiting_.empty() || ending_) return false;
        borrowed_ = true;
    }
    call();
    {
        std::lock_guard<std::mutex> guard(lock_);
        borrowed_ = false;
    }
    wake_.notify_all();
    return true;
}

void ControlThread::Run() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        // borrowed_ in the predicate keeps the worker from starting a task while RunIfIdle's call
        // runs; the notify after it is cleared wakes the worker again.
        wake_.wait(guard, [this] { return !borrowed_ && (ending_ || !waiting_.empty()); });
        if (waiting_.empty()) break;  // ending, and nothing left to do
        Entry entry = std::move(waiting_.front());
        waiting_.pop_front();
        running_ = entry.name;
        runningSince_ = Clock::now();
        guard.unlock();
        if (entry.task) entry.task();
        guard.lock();
        running_ = nullptr;
    }
    ended_ = true;
    wake_.notify_all();
}

void ControlThread::Watch() {
    std::unique_lock<std::mutex> guard(lock_);
    bool reported = false;
    while (!ending_) {
        wake_.wait_for(guard, std::chrono::milliseconds(100));
        // reported is never reset, so onStuck is called at most once per ControlThread.
        if (reported || !running_ || Clock::now() - runningSince_ < stuckLimit_) continue;
        reported = true;
        // Copied under the lock, because running_ may move on once it is released.
        std::string name = running_;
        guard.unlock();
        onStuck_(name);
        guard.lock();
    }
}

}  // namespace player
