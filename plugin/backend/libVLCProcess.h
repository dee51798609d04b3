// The plugin's client of one running player program: one method per player command.
// Queries return their default (-1, false, empty) when no reply can be read.
//
// Refresh asks everything a tick needs in one round trip; until the next command, the
// queries it covers answer from that reply instead of asking the player again. Any command
// (and any query that changes the player, such as "get_info") makes them ask again, and
// Forget ends the snapshot, so a value is never older than the client's last command.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "backend/BasicProcessIO.h"
#include "backend/PlayerState.h"
#include "backend/TrackInfo.h"

class libVLCProcess : public BasicProcessIO {
public:
    // With noSpawn false, spawns GetDefaultFileName() as it stands.
    explicit libVLCProcess(bool noSpawn);
    // Sends "stop" and "quit" to a player that still answers.
    ~libVLCProcess() override;

    // Relative to the plugin's folder; begins with a separator.
    static const std::wstring& GetDefaultFileName();

    void SetPathOpt(const std::string& options);
    bool LoadPath(const std::string& location);
    void Play();
    void Pause();
    void Stop();
    void FollowMutex(const std::string& name);
    void SetTime(int ms);
    void SetVolumeStep(int step);
    void IncrementVolume();
    void DecrementVolume();
    void IsMediaEndedReset();
    void DoParseLoaded();
    void StopParsing();
    void Quit();

    int GetTime();
    int GetVolume();
    int GetLength();
    PlayerState GetState();
    ParseStatus GetMediaParsedState();
    bool GetMediaParsedTotally();
    bool IsMediaEnded();
    bool GetErrorState();
    // The last playback failed for want of an audio output (no sound server, no device).
    bool IsAudioFailed();
    bool GetMediaInfoChanged();
    int GetAudioCount();
    int GetTrack();

    std::string GetLibVLCVersion(std::string& text);
    std::string GetVersion(std::string& text);
    // A count of 0 or less (or no reply) leaves the list as it was.
    void GetMediaInfo(std::vector<std::string>& lines);
    void GetMediaTrackParams(std::vector<TrackInfo>& tracks);

    // Reads the player's status in one round trip and keeps it as the snapshot; false (and no
    // snapshot) when no full reply could be read.
    bool Refresh();
    void Forget() { snapshotValid_ = false; }
    const PlayerStatus* GetSnapshot() const { return snapshotValid_ ? &snapshot_ : nullptr; }

    // A parse, a start or a seek has been asked for and the player has not yet been seen to
    // answer it (given up after kPendingLimit): the time to ask about it often.
    bool IsRequestPending() const;
    static constexpr std::chrono::seconds kPendingLimit{5};

private:
    using Clock = std::chrono::steady_clock;
    void Command(const std::string& line);
    void NoteRequest(bool& flag);
    void NoteState(PlayerState state);
    void NoteParsed(ParseStatus parsed);
    int QueryInt(const std::string& line, int fallback);
    bool QueryFlag(const std::string& line);
    std::string QueryLine(const std::string& line, std::string& text);

    PlayerStatus snapshot_;
    bool snapshotValid_ = false;
    bool parseRequested_ = false;
    bool startRequested_ = false;
    bool seekRequested_ = false;
    Clock::time_point requestedAt_{};
};

namespace Generic {
// Replaces the shared player client with a freshly started player; false when it could not
// be started.
bool CreateOrRecreateBackend();
// Sends the configured volume step to the shared player.
void SetupVolumeStep();
}  // namespace Generic
