// The player's numbers as they cross the protocol: libVLC's media state, parse status and
// track types. The values are the wire values and must not change.
#pragma once
#include <cstdint>

enum class PlayerState : std::int32_t {
    Unknown = -1,  // no medium, or no reply
    NothingSpecial = 0,
    Opening = 1,
    Buffering = 2,
    Playing = 3,
    Paused = 4,
    Stopped = 5,
    Ended = 6,
    Error = 7,
};

enum class ParseStatus : std::int32_t {
    Unknown = -1,  // no current medium, or no reply
    NotYet = 0,
    Skipped = 1,
    Failed = 2,
    TimedOut = 3,
    Done = 4,
};

enum class TrackType : std::int32_t {
    Unknown = -1,
    Audio = 0,
    Video = 1,
    Text = 2,
};

// Everything the radio asks the player once per tick, read in one round trip ("get_status").
struct PlayerStatus {
    PlayerState state = PlayerState::Unknown;
    ParseStatus parsed = ParseStatus::Unknown;
    bool parsedTotally = false;
    bool error = false;
    bool ended = false;
    bool infoChanged = false;
    int timeMs = -1;
    int lengthMs = -1;
    int track = -1;
    int volume = -1;
};
