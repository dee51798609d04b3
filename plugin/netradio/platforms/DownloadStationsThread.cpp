/*
 * Runs one station download per thread run. Entry takes the platform handed over by
 * SetDownloadPlatform, and Download runs it with the thread's stop flag as abort, merging the
 * result into the shared list under its lock. Entry then publishes the report under reportLock_
 * before calling raiseDone, and any exception from the platform becomes a failed report.
 */
#include "netradio/platforms/DownloadStationsThread.h"

#include <exception>

#include "host/Log.h"

DownloadStationsThread::DownloadStationsThread(Playlist& stations, std::mutex& stationsLock,
                                               std::function<void()> raiseDone)
    : stations_(stations), stationsLock_(stationsLock), raiseDone_(std::move(raiseDone)) {}

DownloadStationsThread::~DownloadStationsThread() {
    // Raised before joining, so the platform's next request sees the abort through the limits
    // passed in Download.
    stop_ = true;
    Join();
}

void DownloadStationsThread::SetDownloadPlatform(
    std::unique_ptr<PlaylistDownloadPlatform> platform) {
    platform_ = std::move(platform);
}

void DownloadStationsThread::MergeStations(Playlist& stations, const Playlist& fresh) {
    Playlist added;
    for (const PlaylistItem& item : fresh.items) {
        if (HasControlCharacters(item.uri) || HasControlCharacters(item.title)) {
            Log() << L"Station with control characters in its address or name skipped";
            continue;
        }
        added.Add(item);
    }
    stations.AddNew(added);
}

DownloadReport DownloadStationsThread::LastReport() const {
    std::lock_guard<std::mutex> hold(reportLock_);
    return report_;
}

void DownloadStationsThread::Entry() {
    // Moved out, so a platform serves a single run and a new one must be set before the next.
    std::unique_ptr<PlaylistDownloadPlatform> platform = std::move(platform_);
    DownloadReport report;
    try {
        if (platform) {
            report = Download(*platform);
        } else {
            report.failed = true;
            report.reason = "no directory chosen";
        }
    } catch (const std::exception& e) {
        report.failed = true;
        report.reason = e.what();
    } catch (...) {
        report.failed = true;
        report.reason = "unknown error";
    }
    // The platform is freed before the report is published and raiseDone runs.
    platform.reset();
    {
        std::lock_guard<std::mutex> hold(reportLock_);
        report_ = report;
    }
    // Called after reportLock_ is released, so the callback may call LastReport.
    if (raiseDone_) raiseDone_();
}

DownloadReport DownloadStationsThread::Download(PlaylistDownloadPlatform& platform) {
    Log() << L"Download new stations started";
    DownloadLimits limits = limits_;
    limits.abort = &stop_;
    platform.SetLimits(limits);
    Playlist fresh = platform.Get();
    DownloadReport report;
    // An empty result is a failure only when the platform gives a reason; otherwise the run
    // succeeded with nothing added.
    if (fresh.Empty()) {
        report.reason = platform.GetFailure();
        report.failed = !report.reason.empty();
        return report;
    }
    Log() << L"Got " << fresh.Count() << L" new stations";
    std::lock_guard<std::mutex> lock(stationsLock_);
    const std::size_t before = stations_.Count();
    MergeStations(stations_, fresh);
    // Measured as the list's growth under the lock; a list that did not grow gives 0.
    report.added = stations_.Count() > before ? stations_.Count() - before : 0;
    return report;
}
