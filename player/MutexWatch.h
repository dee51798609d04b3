// Watches a named mutex of another process on a thread of its own and calls `onGone` once
// the mutex no longer exists. Only the first Start of a run watches anything.
#pragma once
#include <atomic>
#include <functional>
#include <string>

namespace player {

class MutexWatch {
public:
    // How often the mutex is looked for; its holder's death is noticed within this time.
    static constexpr int kPollIntervalMs = 50;

    explicit MutexWatch(std::function<void()> onGone) : onGone_(std::move(onGone)) {}

    // False (and nothing happens) when a watch has already been started.
    bool Start(const std::string& name);
    bool IsFollowing() const { return started_; }

private:
    std::function<void()> onGone_;
    std::atomic<bool> started_{false};
};

}  // namespace player
