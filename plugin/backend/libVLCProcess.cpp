#include "backend/libVLCProcess.h"

#include "../../player/Protocol.h"
#include "host/Log.h"

namespace {
// The player always sends 26 metadata lines and one line per elementary stream; a count
// beyond this is a broken reply, not a list to allocate.
constexpr int kMaxBlockCount = 1024;

// A command line: the command's word, then its argument.
std::string Line(const char* word, const std::string& argument) { return word + (" " + argument); }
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

void libVLCProcess::SetPathOpt(const std::string& options) {
    WriteLine(Line(protocol::kSetPathOpt, options));
}

bool libVLCProcess::LoadPath(const std::string& location) {
    WriteLine(Line(protocol::kLoadPath, location));
    return true;
}

void libVLCProcess::Play() { WriteLine(protocol::kPlay); }
void libVLCProcess::Pause() { WriteLine(protocol::kPause); }
void libVLCProcess::Stop() { WriteLine(protocol::kStop); }
void libVLCProcess::FollowMutex(const std::string& name) {
    WriteLine(Line(protocol::kFollowMutex, name));
}
void libVLCProcess::SetTime(int ms) {
    WriteLine(Line(protocol::kTime, Line(protocol::kSet, std::to_string(ms))));
}
void libVLCProcess::SetVolumeStep(int step) {
    WriteLine(Line(protocol::kVolume, Line(protocol::kStep, std::to_string(step))));
}
void libVLCProcess::IncrementVolume() { WriteLine(Line(protocol::kVolume, protocol::kIncrement)); }
void libVLCProcess::DecrementVolume() { WriteLine(Line(protocol::kVolume, protocol::kDecrement)); }
void libVLCProcess::IsMediaEndedReset() { WriteLine(protocol::kIsMediaEndedReset); }
void libVLCProcess::DoParseLoaded() { WriteLine(protocol::kDoParse); }
void libVLCProcess::StopParsing() { WriteLine(protocol::kStopParse); }
void libVLCProcess::Quit() { WriteLine(protocol::kQuit); }

int libVLCProcess::QueryInt(const std::string& line, int fallback) {
    WriteLine(line);
    int value = 0;
    return ReadInt(value) ? value : fallback;
}

bool libVLCProcess::QueryFlag(const std::string& line) { return QueryInt(line, 0) != 0; }

int libVLCProcess::GetTime() { return QueryInt(Line(protocol::kTime, protocol::kGet), -1); }
int libVLCProcess::GetVolume() { return QueryInt(Line(protocol::kVolume, protocol::kGet), -1); }
int libVLCProcess::GetLength() { return QueryInt(protocol::kLength, -1); }
int libVLCProcess::GetState() { return QueryInt(protocol::kGetState, -1); }
int libVLCProcess::GetMediaParsedState() { return QueryInt(protocol::kParsed, -1); }
bool libVLCProcess::GetMediaParsedTotally() { return QueryFlag(protocol::kIsParsed); }
bool libVLCProcess::IsMediaEnded() { return QueryFlag(protocol::kIsMediaEnded); }
bool libVLCProcess::GetErrorState() { return QueryFlag(protocol::kIsError); }
bool libVLCProcess::GetMediaInfoChanged() { return QueryFlag(protocol::kGetInfoChanged); }
int libVLCProcess::GetAudioCount() { return QueryInt(protocol::kAudioCount, -1); }
int libVLCProcess::GetTrack() { return QueryInt(Line(protocol::kTrack, protocol::kGet), -1); }

std::string libVLCProcess::QueryLine(const std::string& line, std::string& text) {
    text.clear();
    WriteLine(line);
    ReadLine(text);
    return text;
}

std::string libVLCProcess::GetLibVLCVersion(std::string& text) {
    return QueryLine(protocol::kLibVlcVersion, text);
}

std::string libVLCProcess::GetVersion(std::string& text) {
    return QueryLine(protocol::kVersion, text);
}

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
    WriteLine(protocol::kGetInfo);
    int count = ReadBlockCount(*this, protocol::kGetInfo);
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
    WriteLine(protocol::kGetMediaTrackParams);
    int count = ReadBlockCount(*this, protocol::kGetMediaTrackParams);
    if (count <= 0) return;
    tracks.clear();
    std::string word;
    for (int i = 0; i < count && ReadWord(word); ++i) {
        TrackInfo track;
        if (word == protocol::kTrackAudio || word == protocol::kTrackVideo) {
            track.type = word == protocol::kTrackAudio ? 0 : 1;
            if (!ReadInt(track.channelsOrWidth) || !ReadInt(track.rateOrHeight)) break;
        } else if (word == protocol::kTrackText) {
            track.type = 2;
        } else if (word != protocol::kTrackUnknown) {
            Log() << L"Player sent an unknown track line: " << word;
            Terminate();
            break;
        }
        tracks.push_back(track);
    }
}
