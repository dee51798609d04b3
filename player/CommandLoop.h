// Reads the player's command lines and answers them. A line is a command word, optionally
// followed by a blank and an argument; words are compared without regard to letter case.
// Only the argument commands take an argument; any other line with a blank, and any unknown
// word, is ignored without a reply. Queries are answered at once, one flushed reply each.
#pragma once
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "MediaControl.h"
#include "MutexWatch.h"
#include "PlayerLog.h"

namespace player {

constexpr const char* kPlayerVersion = "1.0.0.0";

class CommandLoop {
public:
    CommandLoop(MediaControl& engine, MutexWatch& watch, PlayerLog& log, std::ostream& replies)
        : engine_(engine), watch_(watch), log_(log), replies_(replies) {}

    // Handles the lines of `in` until "quit" (true) or the end of the input (false). A line
    // longer than kMaxLineLength is logged and dropped.
    bool Run(std::istream& in);
    // Handles one line (its LF already removed). False when the line was "quit".
    bool Handle(std::string_view line);

private:
    using Handler = void (CommandLoop::*)(const std::string& argument);
    struct Command {
        const char* word;
        bool takesArgument;
        Handler handler;
    };
    static const Command kCommands[];

    // One line and its LF in one piece, flushed.
    void Reply(std::string line);
    void Reply(long long value) { Reply(std::to_string(value)); }

    void SetPathOpt(const std::string& argument);
    void LoadPath(const std::string& argument);
    void FollowMutex(const std::string& argument);
    void Volume(const std::string& argument);
    void GetOrSet(const std::string& argument, const char* name,
                  const std::function<long long()>& get, void (MediaControl::*set)(int));
    void Time(const std::string& argument);
    void Channel(const std::string& argument);
    void Track(const std::string& argument);

    void Play(const std::string&) { engine_.Play(); }
    void Pause(const std::string&) { engine_.Pause(); }
    void Stop(const std::string&) { engine_.Stop(); }
    void Mute(const std::string&) { engine_.ToggleMute(); }
    void DoParse(const std::string&) { engine_.StartParse(); }
    void StopParse(const std::string&) { engine_.StopParse(); }
    void ResetEnded(const std::string&) { engine_.ResetEnded(); }

    void Length(const std::string&) { Reply(engine_.GetDuration()); }
    void Type(const std::string&) { Reply(static_cast<int>(engine_.GetDuration())); }
    void State(const std::string&) { Reply(engine_.GetState()); }
    void Parsed(const std::string&) { Reply(engine_.GetParsedStatus()); }
    void IsParsed(const std::string&) { Reply(engine_.IsParsed()); }
    void IsError(const std::string&) { Reply(engine_.IsError()); }
    void IsAudioFailed(const std::string&) { Reply(engine_.IsAudioFailed()); }
    void IsEnded(const std::string&) { Reply(engine_.IsEnded()); }
    void InfoChanged(const std::string&) { Reply(engine_.IsInfoChanged()); }
    void AudioCount(const std::string&) { Reply(engine_.CountTracks(TrackKind::Audio)); }
    void VideoCount(const std::string&) { Reply(engine_.CountTracks(TrackKind::Video)); }
    void TextCount(const std::string&) { Reply(engine_.CountTracks(TrackKind::Text)); }
    void LibVlcVersion(const std::string&);
    void Version(const std::string&) { Reply(kPlayerVersion); }
    void Help(const std::string&) { Reply("NAH!"); }
    void Info(const std::string&);
    void Status(const std::string&);
    void TrackList(const std::string&);

    MediaControl& engine_;
    MutexWatch& watch_;
    PlayerLog& log_;
    std::ostream& replies_;
    std::string pendingOptions_;
    int volumeStep_ = 1;
};

}  // namespace player
