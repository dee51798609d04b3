/*
 * Speaks the player's line protocol on top of BasicProcessIO. Commands go out through Command,
 * which also invalidates the cached status, while queries write a line and read an integer or a
 * line back. Refresh fetches ten values in one round trip into snapshot_, and the getters answer
 * from it while it is valid, otherwise with their own query. Play, SetTime and DoParseLoaded raise
 * request flags with a timestamp; the states read back clear them, and IsRequestPending reports a
 * flag only until kPendingLimit has passed.
 */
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
    // With noSpawn the caller spawns later, with a path of its own choosing.
    if (!noSpawn) Spawn(GetDefaultFileName());
}

libVLCProcess::~libVLCProcess() {
    // Stop and quit are sent only to a child that can still be talked to; the base destructor then
    // releases the pipes.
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
    // Any command may change what the player reports, so the next getter asks again or waits for
    // Refresh.
    snapshotValid_ = false;
    WriteLine(line);
}

void libVLCProcess::NoteRequest(bool& flag) {
    flag = true;
    requestedAt_ = Clock::now();
}

void libVLCProcess::SetPathOpt(const std::string& options) {
    Command(Line(protocol::kSetPathOpt, options));
}

bool libVLCProcess::LoadPath(const std::string& location) {
    Command(Line(protocol::kLoadPath, location));
    parseRequested_ = false;  // a new medium: no parse asked for it yet
    return true;
}

void libVLCProcess::Play() {
    Command(protocol::kPlay);
    NoteRequest(startRequested_);
}

void libVLCProcess::Pause() { Command(protocol::kPause); }

void libVLCProcess::Stop() {
    Command(protocol::kStop);
    startRequested_ = false;
}

void libVLCProcess::FollowMutex(const std::string& name) {
    Command(Line(protocol::kFollowMutex, name));
}

void libVLCProcess::SetTime(int ms) {
    Command(Line(protocol::kTime, Line(protocol::kSet, std::to_string(ms))));
    NoteRequest(seekRequested_);
}

void libVLCProcess::SetVolumeStep(int step) {
    Command(Line(protocol::kVolume, Line(protocol::kStep, std::to_string(step))));
}
void libVLCProcess::IncrementVolume() { Command(Line(protocol::kVolume, protocol::kIncrement)); }
void libVLCProcess::DecrementVolume() { Command(Line(protocol::kVolume, protocol::kDecrement)); }
void libVLCProcess::IsMediaEndedReset() { Command(protocol::kIsMediaEndedReset); }

void libVLCProcess::DoParseLoaded() {
    Command(protocol::kDoParse);
    NoteRequest(parseRequested_);
}

void libVLCProcess::StopParsing() {
    Command(protocol::kStopParse);
    parseRequested_ = false;
}

void libVLCProcess::Quit() { Command(protocol::kQuit); }

void libVLCProcess::NoteState(PlayerState state) {
    // Right after "play" the state may still be the old one (stopped); these are answers.
    if (state == PlayerState::Playing || state == PlayerState::Paused ||
        state == PlayerState::Ended || state == PlayerState::Error || state == PlayerState::Unknown)
        startRequested_ = false;
}

void libVLCProcess::NoteParsed(ParseStatus parsed) {
    // NotYet keeps a requested parse pending; any other status, Unknown included, ends it.
    if (parsed != ParseStatus::NotYet) parseRequested_ = false;
}

bool libVLCProcess::IsRequestPending() const {
    // Example: a flag raised at time t stays pending until t + kPendingLimit, and after that it
    // counts as not pending although it is still set.
    if (!parseRequested_ && !startRequested_ && !seekRequested_) return false;
    return Clock::now() - requestedAt_ < kPendingLimit;
}

bool libVLCProcess::Refresh() {
    snapshotValid_ = false;
    WriteLine(protocol::kGetStatus);
    PlayerStatus status;
    int values[10];
    for (int& value : values) {
        // Any missing value returns with snapshotValid_ false, so the getters fall back to their
        // own queries.
        if (!ReadInt(value)) return false;
    }
    // Reply order: state, parse status, parsed-totally, error, ended, info-changed, time, length,
    // track, volume. The state and parse numbers are cast to the enums as they come.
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

int libVLCProcess::QueryInt(const std::string& line, int fallback) {
    WriteLine(line);
    int value = 0;
    // A failed read yields the fallback: -1 for most numbers, and 0 (false) for flags.
    return ReadInt(value) ? value : fallback;
}

bool libVLCProcess::QueryFlag(const std::string& line) { return QueryInt(line, 0) != 0; }

int libVLCProcess::GetTime() {
    return snapshotValid_ ? snapshot_.timeMs : QueryInt(Line(protocol::kTime, protocol::kGet), -1);
}

int libVLCProcess::GetVolume() {
    return snapshotValid_ ? snapshot_.volume
                          : QueryInt(Line(protocol::kVolume, protocol::kGet), -1);
}

int libVLCProcess::GetLength() {
    return snapshotValid_ ? snapshot_.lengthMs : QueryInt(protocol::kLength, -1);
}

PlayerState libVLCProcess::GetState() {
    if (snapshotValid_) return snapshot_.state;
    auto state = static_cast<PlayerState>(QueryInt(protocol::kGetState, -1));
    NoteState(state);
    return state;
}

ParseStatus libVLCProcess::GetMediaParsedState() {
    if (snapshotValid_) return snapshot_.parsed;
    auto parsed = static_cast<ParseStatus>(QueryInt(protocol::kParsed, -1));
    NoteParsed(parsed);
    return parsed;
}

bool libVLCProcess::GetMediaParsedTotally() {
    return snapshotValid_ ? snapshot_.parsedTotally : QueryFlag(protocol::kIsParsed);
}

bool libVLCProcess::IsMediaEnded() {
    return snapshotValid_ ? snapshot_.ended : QueryFlag(protocol::kIsMediaEnded);
}

bool libVLCProcess::GetErrorState() {
    return snapshotValid_ ? snapshot_.error : QueryFlag(protocol::kIsError);
}

bool libVLCProcess::GetMediaInfoChanged() {
    return snapshotValid_ ? snapshot_.infoChanged : QueryFlag(protocol::kGetInfoChanged);
}

// Never cached: the status reply has no such field.
bool libVLCProcess::IsAudioFailed() { return QueryFlag(protocol::kIsAudioFailed); }

int libVLCProcess::GetAudioCount() { return QueryInt(protocol::kAudioCount, -1); }

int libVLCProcess::GetTrack() {
    return snapshotValid_ ? snapshot_.track : QueryInt(Line(protocol::kTrack, protocol::kGet), -1);
}

std::string libVLCProcess::QueryLine(const std::string& line, std::string& text) {
    // Returns a copy and also leaves the line in text; it is empty when no reply came.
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
    // A negative count passes through unchanged; callers treat any count below one as empty.
    if (count > kMaxBlockCount) {
        Log() << L"Player answered \"" << query << L"\" with a count of " << count;
        process.Terminate();
        return 0;
    }
    return count;
}

void libVLCProcess::GetMediaInfo(std::vector<std::string>& lines) {
    // Sent with Command so that the snapshot's info-changed flag, which this clears on the player,
    // is not served stale.
    Command(protocol::kGetInfo);  // clears the player's info-changed flag
    int count = ReadBlockCount(*this, protocol::kGetInfo);
    // On an empty or failed reply the caller's previous lines stay untouched.
    if (count <= 0) return;
    lines.clear();
    // Drops the rest of the count's line so that the first ReadLine gets the first info line.
    SkipLine();
    std::string line;
    // Stops early once the child is gone, leaving a shorter list.
    for (int i = 0; i < count && ReadAvailable(); ++i) {
        ReadLine(line);
        lines.push_back(line);
    }
}

void libVLCProcess::GetMediaTrackParams(std::vector<TrackInfo>& tracks) {
    // WriteLine rather than Command: the cached status stays valid.
    WriteLine(protocol::kGetMediaTrackParams);
    int count = ReadBlockCount(*this, protocol::kGetMediaTrackParams);
    if (count <= 0) return;
    tracks.clear();
    std::string word;
    for (int i = 0; i < count && ReadWord(word); ++i) {
        TrackInfo track;
        if (word == protocol::kTrackAudio || word == protocol::kTrackVideo) {
            track.type = word == protocol::kTrackAudio ? TrackType::Audio : TrackType::Video;
            // A track whose two numbers are missing is not added.
            if (!ReadInt(track.channelsOrWidth) || !ReadInt(track.rateOrHeight)) break;
        } else if (word == protocol::kTrackText) {
            track.type = TrackType::Text;
        } else if (word != protocol::kTrackUnknown) {
            Log() << L"Player sent an unknown track line: " << word;
            Terminate();
            break;
        }
        tracks.push_back(track);
    }
}
