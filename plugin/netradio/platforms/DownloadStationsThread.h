// Runs one platform's download on a thread of its own, merges the new stations into the
// station list under the list's lock, and reports the end. Whatever happens in the platform,
// the end is reported and nothing escapes the thread.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "backend/BasicThread.h"
#include "media/Playlist.h"
#include "netradio/platforms/PlaylistDownloadPlatform.h"

// How a download ended, for the driver.
struct DownloadReport {
    bool failed = false;
    std::string reason;     // why it failed
    std::size_t added = 0;  // stations the list did not hold yet
};

class DownloadStationsThread : public BasicThread {
public:
    // `stations` is guarded by `stationsLock`; `raiseDone` is called at the end of every run,
    // on the download thread.
    DownloadStationsThread(Playlist& stations, std::mutex& stationsLock,
                           std::function<void()> raiseDone);
    // Stops a running download at its next request and waits for it.
    ~DownloadStationsThread() override;

    // Takes over the platform for the next run; it is freed at the end of that run.
    void SetDownloadPlatform(std::unique_ptr<PlaylistDownloadPlatform> platform);
    // The limits every platform is run with (the stop flag is the thread's own).
    void SetLimits(const DownloadLimits& limits) { limits_ = limits; }
    // The end of the last run; set before `raiseDone` is called.
    DownloadReport LastReport() const;

    // Appends the new stations whose address is not in the list yet (letter case ignored);
    // the entries already there keep their places. Stations with control characters in their
    // address or name are skipped.
    static void MergeStations(Playlist& stations, const Playlist& fresh);

protected:
    void Entry() override;

private:
    DownloadReport Download(PlaylistDownloadPlatform& platform);

    Playlist& stations_;
    std::mutex& stationsLock_;
    std::function<void()> raiseDone_;
    std::unique_ptr<PlaylistDownloadPlatform> platform_;
    DownloadLimits limits_;
    std::atomic<bool> stop_{false};
    mutable std::mutex reportLock_;
    DownloadReport report_;
};
