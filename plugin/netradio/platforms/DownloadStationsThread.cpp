#include "netradio/platforms/DownloadStationsThread.h"

#include <exception>

#include "host/Log.h"

DownloadStationsThread::DownloadStationsThread(Playlist& stations, std::mutex& stationsLock,
                                               std::function<void()> raiseDone)
    : stations_(stations), stationsLock_(stationsLock), raiseDone_(std::move(raiseDone)) {}

DownloadStationsThread::~DownloadStationsThread() {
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

void DownloadStationsThread::Entry() {
    std::unique_ptr<PlaylistDownloadPlatform> platform = std::move(platform_);
    try {
        if (platform) Download(*platform);
    } catch (const std::exception& e) {
        Log() << "Download of new stations failed: " << e.what();
    } catch (...) {
        Log() << L"Download of new stations failed";
    }
    platform.reset();
    if (raiseDone_) raiseDone_();
}

void DownloadStationsThread::Download(PlaylistDownloadPlatform& platform) {
    Log() << L"Download new stations started";
    DownloadLimits limits = limits_;
    limits.abort = &stop_;
    platform.SetLimits(limits);
    Playlist fresh = platform.Get();
    if (fresh.Empty()) return;
    Log() << L"Got " << fresh.Count() << L" new stations";
    std::lock_guard<std::mutex> lock(stationsLock_);
    MergeStations(stations_, fresh);
}
