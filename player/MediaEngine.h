// The player's one libVLC instance and media player, the current media and the state that
// the queries read. The command loop calls it from one thread and never waits on libVLC's
// media player: the calls that can wait (stop, setting a media, play, pause, seeking, the
// audio settings) run in order on the control thread, and the queries answer from the
// current media (whose getters do not wait) and from values that libVLC's events and the
// control thread keep. libVLC's event threads only set values or hand work to the control
// thread and to the parse worker, which resolves containers (a playlist behind a stream
// address) into their first entry.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ControlThread.h"
#include "MediaControl.h"

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;
struct libvlc_event_t;

namespace player {

constexpr int kMetaFieldCount = 26;

// True when the location names a scheme ("file://…", "http://…", "cdda:///…"). libVLC
// misbehaves on anything else, up to crashing at a later load.
bool HasScheme(const std::string& location);

class MediaEngine : public MediaControl {
public:
    using LogLine = std::function<void(const std::string&)>;
    // A libVLC call that has not returned for this long counts as a hang.
    static constexpr std::chrono::milliseconds kStuckLimit{10000};

    // Null when libVLC cannot be started with these arguments. `log` writes the player's own
    // lines, `libVlcLog` libVLC's warnings and errors (from any thread); `onStuck` is called
    // (from another thread) once libVLC hangs.
    static std::unique_ptr<MediaEngine> Create(const std::vector<std::string>& vlcArguments,
                                               LogLine log, LogLine libVlcLog,
                                               std::function<void()> onStuck);
    ~MediaEngine() override;
    MediaEngine(const MediaEngine&) = delete;
    MediaEngine& operator=(const MediaEngine&) = delete;

    // Makes a media from the location the current one, with the options cut from
    // `optionText`; clears the error and info-changed flags. Playback does not start. A
    // location without a scheme is not handed to libVLC: it fails as a missing file does.
    void Load(const std::string& location, const std::string& optionText) override;
    void StartParse() override;
    void StopParse() override;

    void Play() override;
    void Pause() override;
    void Stop() override;
    void ToggleMute() override;
    // The player's own volume, applied to every stream it plays.
    int GetVolume() const override { return volume_; }
    void SetVolume(int volume) override;
    // These ask libVLC when it is idle, and otherwise answer what it said last.
    std::int64_t GetTime() override;
    void SetTime(int milliseconds) override;
    int GetChannel() override;
    void SetChannel(int channel) override;
    int GetAudioTrack() override;
    void SetAudioTrack(int track) override;
    int GetAudioTrackCount() override;
    std::int64_t GetReportedTime() const override { return time_; }
    int GetReportedAudioTrack() const override { return audioTrack_; }

    std::int64_t GetDuration() override;  // of the current media, -1 when unknown or none
    int GetState() override;              // of the media player's media, -1 when it holds none
    int GetParsedStatus() override;       // of the current media, -1 when none
    int CountTracks(TrackKind kind) override;
    // The 26 metadata fields; clears the info-changed flag.
    std::vector<std::string> GetInfo() override;
    std::vector<TrackParams> GetTrackParams() override;

    bool IsParsed() const override { return parsed_; }
    bool IsError() const override { return error_; }
    bool IsAudioFailed() const override { return audioFailed_; }
    bool IsEnded() const override { return ended_; }
    void ResetEnded() override { ended_ = false; }
    bool IsInfoChanged() const override { return infoChanged_; }

    // libVLC's log callback hands each warning or error here: `entry` as logged, `text` as said.
    void OnLibVlcLine(const std::string& entry, const char* text);

    // libVLC's own version as "major.minor.revision.extra".
    static std::string LibVlcVersion();

private:
    MediaEngine(LogLine log, LogLine libVlcLog, std::function<void()> onStuck);
    bool Start(const std::vector<std::string>& vlcArguments);
    // On the control thread, first of all its calls.
    void StartPlayer();

    // Needs lock_. Takes over the reference to `media`, which may be null, and hands it to the
    // media player on the control thread.
    void ReplaceMedia(libvlc_media_t* media, const std::string& optionText);
    void AttachMediaEvents(libvlc_media_t* media);
    void DetachMediaEvents(libvlc_media_t* media);
    void HandleParsed(libvlc_media_t* media);
    void ParseWorker();

    // A call that ends the media player's input: events of the old input no longer count
    // from now until the call has run.
    void PostInputChange(const char* name, std::function<void()> call);
    bool EventsCount() const { return doneEpoch_ == wantedEpoch_; }
    // Re-applies the player's volume and mute to the output, once queued at a time.
    void PostApplyAudio();
    // Reads the audio track and channel values back from libVLC, once queued at a time.
    void PostRefreshAudioValues();
    // Needs the control thread held off. Reads the position and audio values from libVLC.
    void ReadPlayerValues();
    void ReadPlayerValuesIfIdle();

    static void OnPlayerEvent(const libvlc_event_t* event, void* self);
    void OnAudioOutputFailed();
    static void OnMetaChanged(const libvlc_event_t* event, void* self);
    static void OnParsedChanged(const libvlc_event_t* event, void* self);

    LogLine log_;
    LogLine libVlcLog_;
    std::function<void()> onStuck_;
    libvlc_instance_t* instance_ = nullptr;
    libvlc_media_player_t* player_ = nullptr;

    std::mutex lock_;                    // guards current_ and rejected_
    libvlc_media_t* current_ = nullptr;  // one reference owned
    // The last load was refused before libVLC saw it; it fails at parse and play.
    struct Rejected {
        bool loaded = false;
        bool parseAsked = false;
        bool playAsked = false;
    } rejected_;

    std::atomic<bool> parsed_{false};
    std::atomic<bool> error_{false};
    std::atomic<bool> audioFailed_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> infoChanged_{false};

    std::atomic<std::int64_t> time_{-1};
    std::atomic<int> volume_{100};
    std::atomic<bool> muted_{false};
    std::atomic<int> channel_{0};
    std::atomic<int> audioTrack_{-1};
    std::atomic<int> audioTrackCount_{-1};
    // Values set by a command whose call has not run yet; a read-back must not undo them.
    std::atomic<int> channelSetsWaiting_{0};
    std::atomic<int> trackSetsWaiting_{0};
    std::atomic<std::int64_t> streamStartMs_{-1000000};  // steady clock, last "playing"
    std::atomic<bool> applyAudioQueued_{false};
    std::atomic<bool> refreshQueued_{false};
    std::atomic<unsigned> wantedEpoch_{0};
    std::atomic<unsigned> doneEpoch_{0};

    // Parse results waiting for the worker; guarded by queueLock_.
    std::mutex queueLock_;
    std::condition_variable queueSignal_;
    std::deque<libvlc_media_t*> finishedParses_;
    bool stopping_ = false;
    std::thread worker_;

    // Last member: it ends first, while everything its tasks use still exists.
    std::unique_ptr<ControlThread> control_;
};

}  // namespace player
