// The plugin's client of one running player program: one method per player command.
// Queries return their default (-1, false, empty) when no reply can be read.
#pragma once
#include <string>
#include <vector>

#include "backend/BasicProcessIO.h"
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
    int GetState();
    int GetMediaParsedState();
    bool GetMediaParsedTotally();
    bool IsMediaEnded();
    bool GetErrorState();
    bool GetMediaInfoChanged();
    int GetAudioCount();
    int GetTrack();

    std::string GetLibVLCVersion(std::string& text);
    std::string GetVersion(std::string& text);
    // A count of 0 or less (or no reply) leaves the list as it was.
    void GetMediaInfo(std::vector<std::string>& lines);
    void GetMediaTrackParams(std::vector<TrackInfo>& tracks);

private:
    int QueryInt(const std::string& line, int fallback);
    bool QueryFlag(const std::string& line);
    std::string QueryLine(const std::string& line, std::string& text);
};

namespace Generic {
// Replaces the shared player client with a freshly started player; false when it could not
// be started.
bool CreateOrRecreateBackend();
// Sends the configured volume step to the shared player.
void SetupVolumeStep();
}  // namespace Generic
