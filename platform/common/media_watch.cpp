// The drives are polled on a thread of their own with the platform's disc probe (or the one a
// test installs); every change is posted to the watched windows. Where the system broadcasts
// the changes itself the platform has no probe, and only a test's probe is polled.
#include "platform/media_watch.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "native.h"

namespace platform {

namespace {

constexpr int kDrives = 26;

// One constant block per drive letter, so posted messages can point at it.
const std::array<DeviceBroadcastVolume, kDrives>& VolumeBlocks() {
    static const std::array<DeviceBroadcastVolume, kDrives> blocks = [] {
        std::array<DeviceBroadcastVolume, kDrives> made{};
        for (int bit = 0; bit < kDrives; ++bit) {
            made[bit].unitMask = 1u << bit;
            made[bit].flags = DBTF_MEDIA;
        }
        return made;
    }();
    return blocks;
}

class Watcher {
public:
    void Add(WindowHandle window) {
        std::unique_lock lock(mutex_);
        if (std::find(windows_.begin(), windows_.end(), window) == windows_.end())
            windows_.push_back(window);
        if (!thread_.joinable()) {
            stopping_ = false;
            thread_ = std::thread(&Watcher::Run, this);
        }
    }

    void Remove(WindowHandle window) {
        std::thread finished;
        {
            std::unique_lock lock(mutex_);
            windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
            if (!windows_.empty() || !thread_.joinable()) return;
            stopping_ = true;
            finished = std::move(thread_);
        }
        wake_.notify_all();
        finished.join();
    }

    void SetProbe(MediaPresenceProbe probe) {
        std::lock_guard lock(mutex_);
        probe_ = std::move(probe);
        primed_ = false;
    }

    void SetInterval(unsigned milliseconds) {
        std::lock_guard lock(mutex_);
        intervalMs_ = std::max(milliseconds, 10u);
    }

    ~Watcher() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run() {
        const MediaPresenceProbe discProbe = native::DiscProbe();
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            MediaPresenceProbe probe = probe_ ? probe_ : discProbe;
            bool primed = primed_;
            if (probe) {
                lock.unlock();
                std::array<bool, kDrives> present{};
                for (int bit = 0; bit < kDrives; ++bit) present[bit] = probe(L'A' + bit);
                lock.lock();
                if (primed && primed_) Report(present);
                present_ = present;
                primed_ = true;
            }
            wake_.wait_for(lock, std::chrono::milliseconds(intervalMs_),
                           [this] { return stopping_; });
        }
    }

    // Called with the lock held; posting only takes the window registry's own lock.
    void Report(const std::array<bool, kDrives>& present) {
        for (int bit = 0; bit < kDrives; ++bit) {
            if (present[bit] == present_[bit]) continue;
            WParam event = present[bit] ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE;
            LParam block = reinterpret_cast<LParam>(&VolumeBlocks()[bit]);
            for (WindowHandle window : windows_) PostMessage(window, WM_DEVICECHANGE, event, block);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool stopping_ = false;
    std::vector<WindowHandle> windows_;
    MediaPresenceProbe probe_;
    unsigned intervalMs_ = 1000;
    bool primed_ = false;  // present_ holds a first reading to compare with
    std::array<bool, kDrives> present_{};
};

Watcher& TheWatcher() {
    static Watcher watcher;
    return watcher;
}

}  // namespace

void WatchMedia(WindowHandle window) { TheWatcher().Add(window); }
void UnwatchMedia(WindowHandle window) { TheWatcher().Remove(window); }
void SetMediaPresenceProbe(MediaPresenceProbe probe) { TheWatcher().SetProbe(std::move(probe)); }
void SetMediaPollInterval(unsigned milliseconds) { TheWatcher().SetInterval(milliseconds); }

}  // namespace platform
