// Waits in a test or benchmark for libVLC to report a media parsed.
#pragma once
#include <vlc/vlc.h>

#include <condition_variable>
#include <mutex>

struct ParseWait {
    std::mutex lock;
    std::condition_variable done;
    bool parsed = false;
    static void OnParsed(const libvlc_event_t*, void* self) {
        auto* wait = static_cast<ParseWait*>(self);
        std::lock_guard<std::mutex> guard(wait->lock);
        wait->parsed = true;
        wait->done.notify_one();
    }
};
