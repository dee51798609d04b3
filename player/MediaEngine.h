// The player's one libVLC instance and media player, the current media and the flags that
// libVLC's events raise. The command loop calls it from one thread; libVLC's event threads
// only set flags or hand a parse result to the engine's own worker, which resolves containers
// (a playlist behind a stream address) into their first entry. One lock guards the current
// media against those two threads.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;
struct libvlc_event_t;

namespace player {

enum class TrackKind { Audio, Video, Text };

struct TrackParams {
    enum class Kind { Audio, Video, Text, Unknown } kind = Kind::Unknown;
    unsigned first = 0;   // channels, or width
    unsigned second = 0;  // sample rate, or height
};

constexpr int kMetaFieldCount = 26;

class MediaEngine {
public:
    // Null when libVLC cannot be started with these arguments.
    static std::unique_ptr<MediaEngine> Create(const std::vector<std::string>& vlcArguments);
    ~MediaEngine();
    MediaEngine(const MediaEngine&) = delete;
    MediaEngine& operator=(const MediaEngine&) = delete;

    // Makes a media from the location the current one, with the options cut from
    // `optionText`; clears the error and info-changed flags. Playback does not start.
    void Load(const std::string& location, const std::string& optionText);
    void StartParse();
    void StopParse();

    void Play();
    void Pause();
    void Stop();
    void ToggleMute();
    int GetVolume();
    void SetVolume(int volume);
    std::int64_t GetTime();
    void SetTime(int milliseconds);
    int GetChannel();
    void SetChannel(int channel);
    int GetAudioTrack();
    void SetAudioTrack(int track);
    int GetAudioTrackCount();

    std::int64_t GetDuration();  // of the current media, -1 when unknown or none
    int GetState();              // of the media player's media, -1 when it holds none
    int GetParsedStatus();       // of the current media, -1 when none
    int CountTracks(TrackKind kind);
    // The 26 metadata fields; clears the info-changed flag.
    std::vector<std::string> GetInfo();
    std::vector<TrackParams> GetTrackParams();

    bool IsParsed() const { return parsed_; }
    bool IsError() const { return error_; }
    bool IsEnded() const { return ended_; }
    void ResetEnded() { ended_ = false; }
    bool IsInfoChanged() const { return infoChanged_; }

    // libVLC's own version as "major.minor.revision.extra".
    static std::string LibVlcVersion();

private:
    MediaEngine() = default;
    bool Start(const std::vector<std::string>& vlcArguments);

    // Needs lock_. Takes over the reference to `media`, which may be null.
    void ReplaceMedia(libvlc_media_t* media, const std::string& optionText);
    void AttachMediaEvents(libvlc_media_t* media);
    void DetachMediaEvents(libvlc_media_t* media);
    // Needs lock_. The media the player holds, else the current one; a new reference or null.
    libvlc_media_t* HoldShownMedia();
    void HandleParsed(libvlc_media_t* media);
    void ParseWorker();

    static void OnPlayerError(const libvlc_event_t* event, void* self);
    static void OnPlayerEnded(const libvlc_event_t* event, void* self);
    static void OnMetaChanged(const libvlc_event_t* event, void* self);
    static void OnParsedChanged(const libvlc_event_t* event, void* self);

    libvlc_instance_t* instance_ = nullptr;
    libvlc_media_player_t* player_ = nullptr;

    std::mutex lock_;                    // guards current_
    libvlc_media_t* current_ = nullptr;  // one reference owned

    std::atomic<bool> parsed_{false};
    std::atomic<bool> error_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> infoChanged_{false};

    // Parse results waiting for the worker; guarded by queueLock_.
    std::mutex queueLock_;
    std::condition_variable queueSignal_;
    std::deque<libvlc_media_t*> finishedParses_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace player
