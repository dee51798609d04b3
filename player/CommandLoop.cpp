#include "CommandLoop.h"

#include <algorithm>
#include <optional>

#include "CommandLine.h"
#include "MediaEngine.h"

namespace player {

const CommandLoop::Command CommandLoop::kCommands[] = {
    {"set_path_opt", true, &CommandLoop::SetPathOpt},
    {"load_path", true, &CommandLoop::LoadPath},
    {"follow_mutex", true, &CommandLoop::FollowMutex},
    {"vol", true, &CommandLoop::Volume},
    {"time", true, &CommandLoop::Time},
    {"channel", true, &CommandLoop::Channel},
    {"track", true, &CommandLoop::Track},
    {"play", false, &CommandLoop::Play},
    {"pause", false, &CommandLoop::Pause},
    {"stop", false, &CommandLoop::Stop},
    {"mute", false, &CommandLoop::Mute},
    {"do_parse", false, &CommandLoop::DoParse},
    {"stop_parse", false, &CommandLoop::StopParse},
    {"is_media_ended_reset", false, &CommandLoop::ResetEnded},
    {"len", false, &CommandLoop::Length},
    {"type", false, &CommandLoop::Type},
    {"get_state", false, &CommandLoop::State},
    {"parsed", false, &CommandLoop::Parsed},
    {"is_parsed", false, &CommandLoop::IsParsed},
    {"is_error", false, &CommandLoop::IsError},
    {"is_media_ended", false, &CommandLoop::IsEnded},
    {"get_info_changed", false, &CommandLoop::InfoChanged},
    {"audio_count", false, &CommandLoop::AudioCount},
    {"video_count", false, &CommandLoop::VideoCount},
    {"text_count", false, &CommandLoop::TextCount},
    {"libvlc_version", false, &CommandLoop::LibVlcVersion},
    {"version", false, &CommandLoop::Version},
    {"help", false, &CommandLoop::Help},
    {"get_info", false, &CommandLoop::Info},
    {"get_media_track_params", false, &CommandLoop::TrackList},
};

bool CommandLoop::Run(std::istream& in) {
    std::string line;
    for (;;) {
        LineRead read = ReadCommandLine(in, line);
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
    if (!split.hasArgument && EqualsNoCase(split.word, "quit")) return false;
    const Command* command =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [&](const Command& c) { return EqualsNoCase(c.word, split.word); });
    if (command == std::end(kCommands) || command->takesArgument != split.hasArgument) {
        return true;
    }
    (this->*command->handler)(split.argument);
    return true;
}

void CommandLoop::Reply(const std::string& line) {
    replies_ << line << '\n';
    replies_.flush();
}

void CommandLoop::SetPathOpt(const std::string& argument) { pendingOptions_ = argument; }

void CommandLoop::LoadPath(const std::string& argument) {
    engine_.Load(argument, pendingOptions_);
    pendingOptions_.clear();
}

void CommandLoop::FollowMutex(const std::string& argument) { watch_.Start(argument); }

void CommandLoop::Volume(const std::string& argument) {
    SplitLine sub = Split(argument);
    if (!sub.hasArgument) {
        int volume = engine_.GetVolume();
        if (EqualsNoCase(sub.word, "get")) {
            Reply(volume);
        } else if (EqualsNoCase(sub.word, "inc")) {
            engine_.SetVolume(std::min(volume + volumeStep_, 100));
        } else if (EqualsNoCase(sub.word, "dec")) {
            engine_.SetVolume(std::max(volume - volumeStep_, 0));
        } else {
            log_.Write("vol: Invalid command");
        }
        return;
    }
    if (EqualsNoCase(sub.word, "set")) {
        std::optional<int> value = ParseValue(sub.argument);
        if (!value) {
            log_.Write("vol set: invalid value");
        } else if (*value >= 0 && *value <= 100) {
            engine_.SetVolume(*value);
        }
    } else if (EqualsNoCase(sub.word, "step")) {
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
    SplitLine sub = Split(argument);
    if (!sub.hasArgument) {
        if (EqualsNoCase(sub.word, "get")) {
            Reply(get());
        } else {
            log_.Write(std::string(name) + ": Invalid command");
        }
        return;
    }
    if (!EqualsNoCase(sub.word, "set")) return;
    std::optional<int> parsed = ParseValue(sub.argument);
    if (!parsed) {
        log_.Write(std::string(name) + " set: invalid value");
    } else {
        (engine_.*set)(*parsed);
    }
}

void CommandLoop::Time(const std::string& argument) {
    GetOrSet(
        argument, "time", [this] { return engine_.GetTime(); }, &MediaControl::SetTime);
}

void CommandLoop::Channel(const std::string& argument) {
    GetOrSet(
        argument, "channel", [this] { return engine_.GetChannel(); }, &MediaControl::SetChannel);
}

void CommandLoop::Track(const std::string& argument) {
    SplitLine sub = Split(argument);
    if (!sub.hasArgument) {
        if (EqualsNoCase(sub.word, "get")) {
            Reply(engine_.GetAudioTrack());
        } else if (EqualsNoCase(sub.word, "count")) {
            Reply(engine_.GetAudioTrackCount());
        } else {
            log_.Write("track: Invalid command");
        }
        return;
    }
    if (!EqualsNoCase(sub.word, "set")) return;
    std::optional<int> value = ParseValue(sub.argument);
    if (!value) {
        log_.Write("track set: invalid value");
    } else {
        engine_.SetAudioTrack(*value);
    }
}

void CommandLoop::LibVlcVersion(const std::string&) { Reply(MediaEngine::LibVlcVersion()); }

void CommandLoop::Info(const std::string&) {
    std::vector<std::string> fields = engine_.GetInfo();
    replies_ << fields.size() << '\n';
    for (const std::string& field : fields) replies_ << field << '\n';
    replies_.flush();
}

void CommandLoop::TrackList(const std::string&) {
    std::vector<player::TrackParams> tracks = engine_.GetTrackParams();
    replies_ << tracks.size() << '\n';
    for (const player::TrackParams& track : tracks) {
        switch (track.kind) {
            case player::TrackParams::Kind::Audio:
                replies_ << "audio " << track.first << ' ' << track.second << '\n';
                break;
            case player::TrackParams::Kind::Video:
                replies_ << "video " << track.first << ' ' << track.second << '\n';
                break;
            case player::TrackParams::Kind::Text:
                replies_ << "text\n";
                break;
            case player::TrackParams::Kind::Unknown:
                replies_ << "unknown\n";
                break;
        }
    }
    replies_.flush();
}

}  // namespace player
