// Runs the body of a derived class on a thread of its own, one run at a time. Owners poll
// IsAlive() instead of joining; a finished object can be launched again.
#pragma once
#include <atomic>
#include <thread>

class BasicThread {
public:
    BasicThread() = default;
    // Waits for a worker that still runs. Derived classes whose Entry() uses their own members
    // call Join() in their destructor, before those members go.
    virtual ~BasicThread();
    BasicThread(const BasicThread&) = delete;
    BasicThread& operator=(const BasicThread&) = delete;

    // Throws std::runtime_error("Cannot create thread twice!") while the worker is alive.
    void Launch();
    // True from the moment Launch returns until Entry has returned.
    bool IsAlive() const;
    void Join();

protected:
    virtual void Entry() = 0;

private:
    void ThreadStart();

    std::atomic<bool> running_{false};
    std::thread thread_;
};
