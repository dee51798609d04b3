#include "backend/libVLCProcess.h"

#include "host/Log.h"

namespace {
// The player always sends 26 metadata lines and one line per elementary stream; a count
// beyond this is a broken reply, not a list to allocate.
constexpr int kMaxBlockCount = 1024;
}  // namespace

libVLCProcess::libVLCProcess(bool noSpawn) {
    if (!noSpawn) Spawn(GetDefaultFileName());
}

libVLCProcess::~libVLCProcess() {
    if (ReadAvailable()) {
        Stop();
        Quit();
    }
}

const std::wstring& libVLCProcess::GetDefaultFileName() {
    static const std::wstring name = L"/wavory_files/player/wavoryplayer";
    return name;
}

void libVLCProcess::SetPathOpt(const std::string& options) { WriteLine("set_path_opt " + options); }

bool libVLCProcess::LoadPath(const std::string& location) {
    WriteLine("load_path " + location);
    return true;
}

void libVLCProcess::Play() { WriteLine("play"); }
void libVLCProcess::Pause() { WriteLine("pause"); }
void libVLCProcess::Stop() { WriteLine("stop"); }
void libVLCProcess::FollowMutex(const std::string& name) { WriteLine("follow_mutex " + name); }
void libVLCProcess::SetTime(int ms) { WriteLine("time set " + std::to_string(ms)); }
void libVLCProcess::SetVolumeStep(int step) { WriteLine("vol step " + std::to_string(step)); }
void libVLCProcess::IncrementVolume() { WriteLine("vol inc"); }
void libVLCProcess::DecrementVolume() { WriteLine("vol dec"); }
void libVLCProcess::IsMediaEndedReset() { WriteLine("is_media_ended_reset"); }
void libVLCProcess::DoParseLoaded() { WriteLine("do_parse"); }
void libVLCProcess::StopParsing() { WriteLine("stop_parse"); }
void libVLCProcess::Quit() { WriteLine("quit"); }

int libVLCProcess::QueryInt(const char* line, int fallback) {
    WriteLine(line);
    int value = 0;
    return ReadInt(value) ? value : fallback;
}

bool libVLCProcess::QueryFlag(const char* line) { return QueryInt(line, 0) != 0; }

int libVLCProcess::GetTime() { return QueryInt("time get", -1); }
int libVLCProcess::GetVolume() { return QueryInt("vol get", -1); }
int libVLCProcess::GetLength() { return QueryInt("len", -1); }
int libVLCProcess::GetState() { return QueryInt("get_state", -1); }
int libVLCProcess::GetMediaParsedState() { return QueryInt("parsed", -1); }
bool libVLCProcess::GetMediaParsedTotally() { return QueryFlag("is_parsed"); }
bool libVLCProcess::IsMediaEnded() { return QueryFlag("is_media_ended"); }
bool libVLCProcess::GetErrorState() { return QueryFlag("is_error"); }
bool libVLCProcess::IsAudioFailed() { return QueryFlag("is_audio_failed"); }
bool libVLCProcess::GetMediaInfoChanged() { return QueryFlag("get_info_changed"); }
int libVLCProcess::GetAudioCount() { return QueryInt("audio_count", -1); }
int libVLCProcess::GetTrack() { return QueryInt("track get", -1); }

std::string libVLCProcess::QueryLine(const char* line, std::string& text) {
    text.clear();
    WriteLine(line);
    ReadLine(text);
    return text;
}

std::string libVLCProcess::GetLibVLCVersion(std::string& text) {
    return QueryLine("libvlc_version", text);
}

std::string libVLCProcess::GetVersion(std::string& text) { return QueryLine("version", text); }

// Reads a block count; a count beyond reason ends the player, whose replies are out of step.
static int ReadBlockCount(libVLCProcess& process, const char* query) {
    int count = 0;
    if (!process.ReadInt(count)) return 0;
    if (count > kMaxBlockCount) {
        Log() << L"Player answered \"" << query << L"\" with a count of " << count;
        process.Terminate();
        return 0;
    }
    return count;
}

void libVLCProcess::GetMediaInfo(std::vector<std::string>& lines) {
    WriteLine("get_info");
    int count = ReadBlockCount(*this, "get_info");
    if (count <= 0) return;
    lines.clear();
    SkipLine();
    std::string line;
    for (int i = 0; i < count && ReadAvailable(); ++i) {
        ReadLine(line);
        lines.push_back(line);
    }
}

void libVLCProcess::GetMediaTrackParams(std::vector<TrackInfo>& tracks) {
    WriteLine("get_media_track_params");
    int count = ReadBlockCount(*this, "get_media_track_params");
    if (count <= 0) return;
    tracks.clear();
    std::string word;
    for (int i = 0; i < count && ReadWord(word); ++i) {
        TrackInfo track;
        if (word == "audio" || word == "video") {
            track.type = word == "audio" ? 0 : 1;
            if (!ReadInt(track.channelsOrWidth) || !ReadInt(track.rateOrHeight)) break;
        } else if (word == "text") {
            track.type = 2;
        } else if (word != "unknown") {
            Log() << L"Player sent an unknown track line: " << word;
            Terminate();
            break;
        }
        tracks.push_back(track);
    }
}
