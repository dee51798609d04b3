// What the command loop asks of the media engine: each command and query of the protocol is
// one call here. MediaEngine does it with libVLC.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace player {

enum class TrackKind { Audio, Video, Text };

struct TrackParams {
    enum class Kind { Audio, Video, Text, Unknown } kind = Kind::Unknown;
    unsigned first = 0;   // channels, or width
    unsigned second = 0;  // sample rate, or height
};

class MediaControl {
public:
    virtual ~MediaControl() = default;

    virtual void Load(const std::string& location, const std::string& optionText) = 0;
    virtual void StartParse() = 0;
    virtual void StopParse() = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void ToggleMute() = 0;
    virtual int GetVolume() const = 0;
    virtual void SetVolume(int volume) = 0;  // 0 to 100
    virtual std::int64_t GetTime() = 0;
    // The position and the audio track as libVLC's events last reported them, without asking
    // libVLC (which would wait for its player's lock).
    virtual std::int64_t GetReportedTime() const = 0;
    virtual int GetReportedAudioTrack() const = 0;
    virtual void SetTime(int milliseconds) = 0;
    virtual int GetChannel() = 0;
    virtual void SetChannel(int channel) = 0;
    virtual int GetAudioTrack() = 0;
    virtual void SetAudioTrack(int track) = 0;
    virtual int GetAudioTrackCount() = 0;

    virtual std::int64_t GetDuration() = 0;
    virtual int GetState() = 0;
    virtual int GetParsedStatus() = 0;
    virtual int CountTracks(TrackKind kind) = 0;
    virtual std::vector<std::string> GetInfo() = 0;
    virtual std::vector<TrackParams> GetTrackParams() = 0;

    virtual bool IsParsed() const = 0;
    virtual bool IsError() const = 0;
    // The playback asked for last could open no audio output (no sound server, no device).
    // libVLC would play on, silent, with a running time: such a playback is stopped and
    // reported failed ("get_state" 7, "is_error" 1) until the next load or play.
    virtual bool IsAudioFailed() const = 0;
    virtual bool IsEnded() const = 0;
    virtual void ResetEnded() = 0;
    virtual bool IsInfoChanged() const = 0;
};

}  // namespace player
