// Turns a virtual disc into its track list on a thread of its own. Playlist and directory
// discs have each file checked by a private player (unless fast loading is on); an audio-CD
// disc is read from the drive's table of contents.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "backend/BasicThread.h"
#include "media/CD.h"
#include "media/Playlist.h"
#include "radio/ClockWrapper.h"

class libVLCProcess;

// Whoever waits for a load: the last action of a load raises kLoadFinished here.
class CDCEventSink {
public:
    static constexpr std::uint32_t kLoadFinished = 0x0800;
    virtual ~CDCEventSink() = default;
    // Called from the loader's thread; must be an atomic bit-or.
    virtual void RaiseEvents(std::uint32_t bits) = 0;
};

class CDCPlaylistLoaderThread : public BasicThread {
public:
    // Seconds each of the two waits of one media check may take.
    static constexpr float kParseTimeoutSeconds = 7.0f;
    // The most tracks a disc holds: the display's track fields have three places.
    static constexpr std::size_t kMaxTracks = 999;

    explicit CDCPlaylistLoaderThread(CDCEventSink* owner);
    // Stops a running load at the next entry and waits for it.
    ~CDCPlaylistLoaderThread() override;

    // Ignored while a load runs. Call before each Launch. The loader works on a copy, so the
    // settings dialog may change or remove the disc while it loads.
    void SetCD(CD* disc);
    int GetLoadCount() const { return loadCount.load(std::memory_order_relaxed); }
    // The tracks of the last load; only valid once the thread has ended. Entries stay owned by
    // the loader until its next run.
    const Playlist& GetResult() const { return result; }
    // Whether the last load could not be done (its checking player could not be started), so
    // its result says nothing about the disc. Only valid once the thread has ended.
    bool Failed() const { return failed; }
    // Makes a running load reject every further entry at once, so it ends soon.
    void RequestStop() { stopRequested = true; }

    // Checks one location with the private player; the filter of checked loads.
    class PlaylistAddPredicate : public PlaylistPredicate {
    public:
        explicit PlaylistAddPredicate(CDCPlaylistLoaderThread* loader) : loader(loader) {}
        bool operator()(const PlaylistItem& item) override;

    private:
        CDCPlaylistLoaderThread* loader;
    };

protected:
    void Entry() override;

private:
    void LoadDisc(PlaylistPredicate* filter);
    bool CheckMedia(const std::string& uri);
    // Polls until `ready` holds, the player is gone or parseClock ticks; true when ready.
    template <typename Ready>
    bool WaitFor(Ready ready);
    bool EnsureChecker();
    void LogDiscFull();
    void LoadAudioCD();

    CD* cd = nullptr;  // null, or &disc
    CD disc;
    std::atomic<int> loadCount{0};
    Playlist result;
    std::unique_ptr<libVLCProcess> checker;
    ClockWrapper parseClock{kParseTimeoutSeconds};
    CDCEventSink* owner;
    std::atomic<bool> stopRequested{false};
    bool failed = false;
    std::wstring checkerPath;
};
