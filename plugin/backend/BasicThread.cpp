/*
 * Runs Entry on a std::thread behind a running_ flag that owners poll. Launch joins a finished
 * previous run before starting another, and Join detaches instead when it is called from the
 * worker's own thread.
 */
#include "backend/BasicThread.h"

#include <stdexcept>

#include "host/Guard.h"

BasicThread::~BasicThread() { Join(); }

void BasicThread::Launch() {
    if (IsAlive()) throw std::runtime_error("Cannot create thread twice!");
    if (thread_.joinable()) thread_.join();  // the previous run has ended
    running_ = true;
    try {
        thread_ = std::thread(&BasicThread::ThreadStart, this);
    } catch (...) {
        // A failed thread creation leaves the object not alive.
        running_ = false;
        throw;
    }
}

bool BasicThread::IsAlive() const { return running_ && thread_.joinable(); }

void BasicThread::Join() {
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();  // destroyed from its own body
        return;
    }
    thread_.join();
}

void BasicThread::ThreadStart() {
    running_ = true;
    Guarded("a worker thread", [this] { Entry(); });
    running_ = false;
}
