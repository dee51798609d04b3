// Feeds arbitrary bytes to the player's command loop as its standard input. The media engine
// under it keeps what it is told instead of asking libVLC (which would open any file or
// address the input names) and checks what the commands hand on: a volume within 0 to 100,
// media options that each begin with ':'. Replies must be whole lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "CommandLoop.h"
#include "MediaEngine.h"
#include "MutexWatch.h"
#include "PlayerLog.h"

namespace {

class KeptState : public player::MediaControl {
public:
    void Load(const std::string& location, const std::string& optionText) override {
        for (const std::string& option : player::CutOptions(optionText)) {
            if (option.empty() || option.front() != ':') std::abort();
        }
        loaded_ = player::HasScheme(location);
        location_ = location;
    }
    void StartParse() override {}
    void StopParse() override {}
    void Play() override { state_ = loaded_ ? 3 : 7; }
    void Pause() override { state_ = loaded_ ? 4 : state_; }
    void Stop() override { state_ = 5; }
    void ToggleMute() override { muted_ = !muted_; }
    int GetVolume() const override { return volume_; }
    void SetVolume(int volume) override {
        if (volume < 0 || volume > 100) std::abort();
        volume_ = volume;
    }
    std::int64_t GetTime() override { return time_; }
    std::int64_t GetReportedTime() const override { return time_; }
    int GetReportedAudioTrack() const override { return track_; }
    void SetTime(int milliseconds) override { time_ = milliseconds; }
    int GetChannel() override { return channel_; }
    void SetChannel(int channel) override { channel_ = channel; }
    int GetAudioTrack() override { return track_; }
    void SetAudioTrack(int track) override { track_ = track; }
    int GetAudioTrackCount() override { return loaded_ ? 1 : -1; }
    std::int64_t GetDuration() override { return loaded_ ? 30000 : -1; }
    int GetState() override { return state_; }
    int GetParsedStatus() override { return loaded_ ? 4 : -1; }
    int CountTracks(player::TrackKind) override { return loaded_ ? 1 : 0; }
    std::vector<std::string> GetInfo() override {
        std::vector<std::string> fields(player::kMetaFieldCount);
        fields[0] = player::OneLine(location_);
        return fields;
    }
    std::vector<player::TrackParams> GetTrackParams() override {
        if (!loaded_) return {};
        return {{player::TrackParams::Kind::Audio, 2, 44100}, {}};
    }
    bool IsParsed() const override { return loaded_; }
    bool IsError() const override { return !loaded_ && !location_.empty(); }
    bool IsAudioFailed() const override { return false; }
    bool IsEnded() const override { return false; }
    void ResetEnded() override {}
    bool IsInfoChanged() const override { return false; }

private:
    bool loaded_ = false;
    bool muted_ = false;
    std::string location_;
    int state_ = 0;
    int volume_ = 100;
    std::int64_t time_ = -1;
    int channel_ = 0;
    int track_ = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream replies;
    KeptState engine;
    player::PlayerLog log;  // never opened: lines are dropped
    // One watch for the whole run, as a player process has: only the first "follow_mutex"
    // starts a watching thread, and the later ones cost nothing.
    static player::MutexWatch watch([] {});
    player::CommandLoop loop(engine, watch, log, replies);
    loop.Run(input);
    const std::string out = replies.str();
    if (!out.empty() && out.back() != '\n') std::abort();
    return 0;
}
