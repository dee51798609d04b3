/*
 * Reads lines, splits each into a command word and an argument, and dispatches through a fixed
 * table to a handler that forwards to the MediaControl engine or answers on the reply stream.
 * Commands that change something send no reply. Queries answer at once with one flushed line, or,
 * for the info and track lists, a count line followed by that many lines. The only state kept
 * between lines is the option text waiting for the next load and the volume step. Sub-command
 * errors go to the log and never to the reply stream.
 */
#include "CommandLoop.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "CommandLine.h"
#include "MediaEngine.h"
#include "Protocol.h"

namespace player {

// Searched front to back with EqualsNoCase, so the first entry whose word matches wins.
// takesArgument must agree with whether the line held a blank, or the line is dropped. The quit
// word is not in the table: Handle checks it first.
const CommandLoop::Command CommandLoop::kCommands[] = {
    {protocol::kSetPathOpt, true, &CommandLoop::SetPathOpt},
    {protocol::kLoadPath, true, &CommandLoop::LoadPath},
    {protocol::kFollowMutex, true, &CommandLoop::FollowMutex},
    {protocol::kVolume, true, &CommandLoop::Volume},
    {protocol::kTime, true, &CommandLoop::Time},
    {protocol::kChannel, true, &CommandLoop::Channel},
    {protocol::kTrack, true, &CommandLoop::Track},
    {protocol::kPlay, false, &CommandLoop::Play},
    {protocol::kPause, false, &CommandLoop::Pause},
    {protocol::kStop, false, &CommandLoop::Stop},
    {protocol::kMute, false, &CommandLoop::Mute},
    {protocol::kDoParse, false, &CommandLoop::DoParse},
    {protocol::kStopParse, false, &CommandLoop::StopParse},
    {protocol::kIsMediaEndedReset, false, &CommandLoop::ResetEnded},
    {protocol::kLength, false, &CommandLoop::Length},
    {protocol::kType, false, &CommandLoop::Type},
    {protocol::kGetState, false, &CommandLoop::State},
    {protocol::kParsed, false, &CommandLoop::Parsed},
    {protocol::kIsParsed, false, &CommandLoop::IsParsed},
    {protocol::kIsError, false, &CommandLoop::IsError},
    {protocol::kIsAudioFailed, false, &CommandLoop::IsAudioFailed},
    {protocol::kIsMediaEnded, false, &CommandLoop::IsEnded},
    {protocol::kGetInfoChanged, false, &CommandLoop::InfoChanged},
    {protocol::kAudioCount, false, &CommandLoop::AudioCount},
    {protocol::kVideoCount, false, &CommandLoop::VideoCount},
    {protocol::kTextCount, false, &CommandLoop::TextCount},
    {protocol::kLibVlcVersion, false, &CommandLoop::LibVlcVersion},
    {protocol::kVersion, false, &CommandLoop::Version},
    {protocol::kHelp, false, &CommandLoop::Help},
    {protocol::kGetInfo, false, &CommandLoop::Info},
    {protocol::kGetMediaTrackParams, false, &CommandLoop::TrackList},
    {protocol::kGetStatus, false, &CommandLoop::Status},
};

bool CommandLoop::Run(std::istream& in) {
    std::string line;
    for (;;) {
        LineRead read = ReadCommandLine(in, line);
        // False tells the caller that the input ended, not that a quit came.
        if (read == LineRead::End) return false;
        if (read == LineRead::TooLong) {
            log_.Write("Command line longer than " + std::to_string(kMaxLineLength) +
                       " bytes ignored");
            continue;
        }
        if (!Handle(line)) return true;
    }
}

bool CommandLoop::Handle(std::string_view line) {
    SplitLine split = Split(line);
    // Quit followed by a blank is not a quit; it falls through to the table lookup and is dropped
    // there.
    if (!split.hasArgument && EqualsNoCase(split.word, protocol::kQuit)) return false;
    const Command* command =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [&](const Command& c) { return EqualsNoCase(c.word, split.word); });
    // A play command followed by a blank and text finds its entry, but play takes no argument, so
    // nothing happens and nothing is replied.
    if (command == std::end(kCommands) || command->takesArgument != split.hasArgument) {
        return true;
    }
    (this->*command->handler)(split.argument);
    return true;
}

void CommandLoop::Reply(std::string line) {
    // Appending the LF before the single write keeps a reply and its line end together, and the
    // flush sends them at once.
    line += '\n';
    replies_.write(line.data(), static_cast<std::streamsize>(line.size()));
    replies_.flush();
}

void CommandLoop::SetPathOpt(const std::string& argument) { pendingOptions_ = argument; }

void CommandLoop::LoadPath(const std::string& argument) {
    // Options from the path-option command apply to this one load only and are cleared whether or
    // not the location is accepted.
    engine_.Load(argument, pendingOptions_);
    pendingOptions_.clear();
}

void CommandLoop::FollowMutex(const std::string& argument) { watch_.Start(argument); }

void CommandLoop::Volume(const std::string& argument) {
    SplitLine sub = Split(argument);
    if (!sub.hasArgument) {
        // Read before the word is checked, so increment and decrement step from the engine's
        // current value: at 98 with a step of 5, increment sets min(103, 100) = 100.
        int volume = engine_.GetVolume();
        if (EqualsNoCase(sub.word, protocol::kGet)) {
            Reply(volume);
        } else if (EqualsNoCase(sub.word, protocol::kIncrement)) {
            engine_.SetVolume(std::min(volume + volumeStep_, 100));
        } else if (EqualsNoCase(sub.word, protocol::kDecrement)) {
            engine_.SetVolume(std::max(volume - volumeStep_, 0));
        } else {
            log_.Write("vol: Invalid command");
        }
        return;
    }
    if (EqualsNoCase(sub.word, protocol::kSet)) {
        std::optional<int> value = ParseValue(sub.argument);
        if (!value) {
            log_.Write("vol set: invalid value");
        } else if (*value >= 0 && *value <= 100) {
            engine_.SetVolume(*value);
        }
    } else if (EqualsNoCase(sub.word, protocol::kStep)) {
        std::optional<int> value = ParseValue(sub.argument);
        if (!value) {
            log_.Write("vol step: invalid value");
        } else if (*value >= 0 && *value <= 5) {
            volumeStep_ = *value;
        }
    } else {
        log_.Write("vol: Invalid command");
    }
}

// "NAME get" answers the value; "NAME set N" sets it. Anything else with a second word is
// ignored; a lone unknown word is logged.
void CommandLoop::GetOrSet(const std::string& argument, const char* name,
                           const std::function<long long()>& get, void (MediaControl::*set)(int)) {
    // get returns long long so that one reply path serves both the 64-bit time and the int
    // channel; the value to set is still limited to int by ParseValue.
    SplitLine sub = Split(argument);
    if (!sub.hasArgument) {
        if (EqualsNoCase(sub.word, protocol::kGet)) {
            Reply(get());
        } else {
            log_.Write(std::string(name) + ": Invalid command");
        }
        return;
    }
    if (!EqualsNoCase(sub.word, protocol::kSet)) return;
    std::optional<int> parsed = ParseValue(sub.argument);
    if (!parsed) {
        log_.Write(std::string(name) + " set: invalid value");
    } else {
        (engine_.*set)(*parsed);
    }
}

void CommandLoop::Time(const std::string& argument) {
    // The setter is a pointer to MediaControl's SetTime, called on engine_, so the virtual
    // override runs.
    GetOrSet(
        argument, protocol::kTime, [this] { return engine_.GetTime(); }, &MediaControl::SetTime);
}

void CommandLoop::Channel(const std::string& argument) {
    GetOrSet(
        argument, protocol::kChannel, [this] { return engine_.GetChannel(); },
        &MediaControl::SetChannel);
}

void CommandLoop::Track(const std::string& argument) {
    SplitLine sub = Split(argument);
    // Besides get, a lone count word answers the number of audio tracks. set passes any parsed
    // number on to the engine unchanged.
    if (!sub.hasArgument) {
        if (EqualsNoCase(sub.word, protocol::kGet)) {
            Reply(engine_.GetAudioTrack());
        } else if (EqualsNoCase(sub.word, protocol::kCount)) {
            Reply(engine_.GetAudioTrackCount());
        } else {
            log_.Write("track: Invalid command");
        }
        return;
    }
    if (!EqualsNoCase(sub.word, protocol::kSet)) return;
    std::optional<int> value = ParseValue(sub.argument);
    if (!value) {
        log_.Write("track set: invalid value");
    } else {
        engine_.SetAudioTrack(*value);
    }
}

// One line with the answers of "get_state", "parsed", "is_parsed", "is_error",
// "is_media_ended", "get_info_changed", "time get", "len", "track get" and "vol get", in that
// order: what a client polls every tick, in one round trip. The time and the track are the
// ones libVLC last reported (its time events come many times a second), so the answer never
// waits for libVLC's player.
void CommandLoop::Status(const std::string&) {
    // The fields are read and joined in this order, so moving one shifts every later position in
    // the reply.
    const long long values[] = {
        engine_.GetState(),        engine_.GetParsedStatus(), engine_.IsParsed(),
        engine_.IsError(),         engine_.IsEnded(),         engine_.IsInfoChanged(),
        engine_.GetReportedTime(), engine_.GetDuration(),     engine_.GetReportedAudioTrack(),
        engine_.GetVolume()};
    std::string line;
    // Eight characters per field is an estimate that spares most reallocations; longer values
    // still fit.
    line.reserve(std::size(values) * 8);
    for (long long value : values) {
        // Single blanks between fields and none at the end: {3, 4, 1} becomes "3 4 1".
        if (!line.empty()) line += ' ';
        line += std::to_string(value);
    }
    Reply(std::move(line));
}

void CommandLoop::LibVlcVersion(const std::string&) { Reply(MediaEngine::LibVlcVersion()); }

void CommandLoop::Info(const std::string&) {
    std::vector<std::string> fields = engine_.GetInfo();
    // The count line comes first so the client knows how many lines follow. An empty field still
    // takes its own line.
    replies_ << fields.size() << '\n';
    for (const std::string& field : fields) replies_ << field << '\n';
    replies_.flush();
}

void CommandLoop::TrackList(const std::string&) {
    std::vector<player::TrackParams> tracks = engine_.GetTrackParams();
    // Same shape as Info: a count, then one line per track. Audio shows channels and sample rate,
    // video width and height, and text and unknown tracks show only their kind word.
    replies_ << tracks.size() << '\n';
    for (const player::TrackParams& track : tracks) {
        switch (track.kind) {
            case player::TrackParams::Kind::Audio:
                replies_ << protocol::kTrackAudio << ' ' << track.first << ' ' << track.second
                         << '\n';
                break;
            case player::TrackParams::Kind::Video:
                replies_ << protocol::kTrackVideo << ' ' << track.first << ' ' << track.second
                         << '\n';
                break;
            case player::TrackParams::Kind::Text:
                replies_ << protocol::kTrackText << '\n';
                break;
            case player::TrackParams::Kind::Unknown:
                replies_ << protocol::kTrackUnknown << '\n';
                break;
        }
    }
    replies_.flush();
}

}  // namespace player
