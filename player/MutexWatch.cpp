/*
 * Polls for another process's named mutex on one detached thread and calls onGone once it no
 * longer exists.
 */
#include "MutexWatch.h"

#include <chrono>
#include <thread>

#include "platform/named_mutex.h"

namespace player {

bool MutexWatch::Start(const std::string& name) {
    if (started_.exchange(true)) return false;
    // Name and callback are captured as copies, so the thread never touches this object.
    std::thread([name, onGone = onGone_] {
        while (platform::NamedMutexExists(name)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollIntervalMs));
        }
        onGone();
    }).detach();
    return true;
}

}  // namespace player
