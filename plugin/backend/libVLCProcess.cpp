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

void libVLCProcess::Command(const std::string& line) {
    snapshotValid_ = false;
    WriteLine(line);
}

void libVLCProcess::NoteRequest(bool& flag) {
    flag = true;
    requestedAt_ = Clock::now();
}

void libVLCProcess::SetPathOpt(const std::string& options) { Command("set_path_opt " + options); }

bool libVLCProcess::LoadPath(const std::string& location) {
    Command("load_path " + location);
    parseRequested_ = false;  // a new medium: no parse asked for it yet
    return true;
}

void libVLCProcess::Play() {
    Command("play");
    NoteRequest(startRequested_);
}

void libVLCProcess::Pause() { Command("pause"); }

void libVLCProcess::Stop() {
    Command("stop");
    startRequested_ = false;
}

void libVLCProcess::FollowMutex(const std::string& name) { Command("follow_mutex " + name); }

void libVLCProcess::SetTime(int ms) {
    Command("time set " + std::to_string(ms));
    NoteRequest(seekRequested_);
}

void libVLCProcess::SetVolumeStep(int step) { Command("vol step " + std::to_string(step)); }
void libVLCProcess::IncrementVolume() { Command("vol inc"); }
void libVLCProcess::DecrementVolume() { Command("vol dec"); }
void libVLCProcess::IsMediaEndedReset() { Command("is_media_ended_reset"); }

void libVLCProcess::DoParseLoaded() {
    Command("do_parse");
    NoteRequest(parseRequested_);
}

void libVLCProcess::StopParsing() {
    Command("stop_parse");
    parseRequested_ = false;
}

void libVLCProcess::Quit() { Command("quit"); }

void libVLCProcess::NoteState(PlayerState state) {
    // Right after "play" the state may still be the old one (stopped); these are answers.
    if (state == PlayerState::Playing || state == PlayerState::Paused ||
        state == PlayerState::Ended || state == PlayerState::Error || state == PlayerState::Unknown)
        startRequested_ = false;
}

void libVLCProcess::NoteParsed(ParseStatus parsed) {
    if (parsed != ParseStatus::NotYet) parseRequested_ = false;
}

bool libVLCProcess::IsRequestPending() const {
    if (!parseRequested_ && !startRequested_ && !seekRequested_) return false;
    return Clock::now() - requestedAt_ < kPendingLimit;
}

bool libVLCProcess::Refresh() {
    snapshotValid_ = false;
    WriteLine("get_status");
    PlayerStatus status;
    int values[10];
    for (int& value : values) {
        if (!ReadInt(value)) return false;
    }
    status.state = static_cast<PlayerState>(values[0]);
    status.parsed = static_cast<ParseStatus>(values[1]);
    status.parsedTotally = values[2] != 0;
    status.error = values[3] != 0;
    status.ended = values[4] != 0;
    status.infoChanged = values[5] != 0;
    status.timeMs = values[6];
    status.lengthMs = values[7];
    status.track = values[8];
    status.volume = values[9];
    snapshot_ = status;
    snapshotValid_ = true;
    NoteState(status.state);
    NoteParsed(status.parsed);
    seekRequested_ = false;  // the player takes a seek before it answers the next line
    return true;
}

int libVLCProcess::QueryInt(const char* line, int fallback) {
    WriteLine(line);
    int value = 0;
    return ReadInt(value) ? value : fallback;
}

bool libVLCProcess::QueryFlag(const char* line) { return QueryInt(line, 0) != 0; }

int libVLCProcess::GetTime() {
    return snapshotValid_ ? snapshot_.timeMs : QueryInt("time get", -1);
}

int libVLCProcess::GetVolume() {
    return snapshotValid_ ? snapshot_.volume : QueryInt("vol get", -1);
}

int libVLCProcess::GetLength() { return snapshotValid_ ? snapshot_.lengthMs : QueryInt("len", -1); }

PlayerState libVLCProcess::GetState() {
    if (snapshotValid_) return snapshot_.state;
    auto state = static_cast<PlayerState>(QueryInt("get_state", -1));
    NoteState(state);
    return state;
}

ParseStatus libVLCProcess::GetMediaParsedState() {
    if (snapshotValid_) return snapshot_.parsed;
    auto parsed = static_cast<ParseStatus>(QueryInt("parsed", -1));
    NoteParsed(parsed);
    return parsed;
}

bool libVLCProcess::GetMediaParsedTotally() {
    return snapshotValid_ ? snapshot_.parsedTotally : QueryFlag("is_parsed");
}

bool libVLCProcess::IsMediaEnded() {
    return snapshotValid_ ? snapshot_.ended : QueryFlag("is_media_ended");
}

bool libVLCProcess::GetErrorState() {
    return snapshotValid_ ? snapshot_.error : QueryFlag("is_error");
}

bool libVLCProcess::GetMediaInfoChanged() {
    return snapshotValid_ ? snapshot_.infoChanged : QueryFlag("get_info_changed");
}

bool libVLCProcess::IsAudioFailed() { return QueryFlag("is_audio_failed"); }

int libVLCProcess::GetAudioCount() { return QueryInt("audio_count", -1); }

int libVLCProcess::GetTrack() {
    return snapshotValid_ ? snapshot_.track : QueryInt("track get", -1);
}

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
    Command("get_info");  // clears the player's info-changed flag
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
            track.type = word == "audio" ? TrackType::Audio : TrackType::Video;
            if (!ReadInt(track.channelsOrWidth) || !ReadInt(track.rateOrHeight)) break;
        } else if (word == "text") {
            track.type = TrackType::Text;
        } else if (word != "unknown") {
            Log() << L"Player sent an unknown track line: " << word;
            Terminate();
            break;
        }
        tracks.push_back(track);
    }
}
