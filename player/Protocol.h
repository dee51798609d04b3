// The words of the line protocol between the plugin's player client (plugin/backend) and the
// player. A line is a command word, then a blank and its argument when it takes one. The
// value commands take a second word: get, or set and a number; the volume also inc, dec and
// step and a number.
#pragma once

namespace protocol {

// Commands with an argument.
inline constexpr char kSetPathOpt[] = "set_path_opt";
inline constexpr char kLoadPath[] = "load_path";
inline constexpr char kFollowMutex[] = "follow_mutex";
inline constexpr char kVolume[] = "vol";
inline constexpr char kTime[] = "time";
inline constexpr char kChannel[] = "channel";
inline constexpr char kTrack[] = "track";

// The second words of the value commands.
inline constexpr char kGet[] = "get";
inline constexpr char kSet[] = "set";
inline constexpr char kIncrement[] = "inc";
inline constexpr char kDecrement[] = "dec";
inline constexpr char kStep[] = "step";
inline constexpr char kCount[] = "count";

// Commands without an argument.
inline constexpr char kPlay[] = "play";
inline constexpr char kPause[] = "pause";
inline constexpr char kStop[] = "stop";
inline constexpr char kMute[] = "mute";
inline constexpr char kDoParse[] = "do_parse";
inline constexpr char kStopParse[] = "stop_parse";
inline constexpr char kIsMediaEndedReset[] = "is_media_ended_reset";
inline constexpr char kQuit[] = "quit";

// Queries, each answered with one line (the block queries: a count line, then the block).
inline constexpr char kLength[] = "len";
inline constexpr char kType[] = "type";
inline constexpr char kGetState[] = "get_state";
inline constexpr char kParsed[] = "parsed";
inline constexpr char kIsParsed[] = "is_parsed";
inline constexpr char kIsError[] = "is_error";
inline constexpr char kIsAudioFailed[] = "is_audio_failed";
inline constexpr char kIsMediaEnded[] = "is_media_ended";
inline constexpr char kGetInfoChanged[] = "get_info_changed";
inline constexpr char kAudioCount[] = "audio_count";
inline constexpr char kVideoCount[] = "video_count";
inline constexpr char kTextCount[] = "text_count";
inline constexpr char kLibVlcVersion[] = "libvlc_version";
inline constexpr char kVersion[] = "version";
inline constexpr char kHelp[] = "help";
inline constexpr char kGetInfo[] = "get_info";
inline constexpr char kGetMediaTrackParams[] = "get_media_track_params";
// The tick's one question: the answers of get_state, parsed, is_parsed, is_error,
// is_media_ended, get_info_changed, time get, len, track get and vol get, in one line.
inline constexpr char kGetStatus[] = "get_status";

// The first word of each line of the track block.
inline constexpr char kTrackAudio[] = "audio";
inline constexpr char kTrackVideo[] = "video";
inline constexpr char kTrackText[] = "text";
inline constexpr char kTrackUnknown[] = "unknown";

}  // namespace protocol
