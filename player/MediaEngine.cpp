/*
 * Drives libVLC for the player: one instance, one media player and the current media. Each call
 * that can block is posted, in order, to a ControlThread; queries are answered from values the
 * engine keeps. libVLC's callbacks arrive on its own threads. Player events update those values
 * and post refresh or volume tasks, parse results are queued to a parse worker thread, and log
 * lines are scanned for audio output failures. lock_ guards the current media and the
 * rejected-location state. The destructor drains the control thread before the libVLC objects are
 * released.
 */
#include "MediaEngine.h"

#include <vlc/vlc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CommandLine.h"
#include "PlayerState.h"

namespace player {

bool HasScheme(const std::string& location) {
    // RFC 3986: a letter, then letters, digits, '+', '-' or '.', up to the ':'; libVLC's
    // locations always go on with "//".
    std::size_t colon = location.find("://");
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(location[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = location[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

namespace {

// A stream's output reports its volume when it starts; a report this soon after playback
// began is the output's own default, not the listener's choice.
constexpr auto kStreamStartWindow = std::chrono::seconds(3);

// The same list is attached in StartPlayer and detached in the destructor, so the two stay
// matched.
constexpr libvlc_event_e kPlayerEvents[] = {
    libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerEndReached,
    libvlc_MediaPlayerTimeChanged,      libvlc_MediaPlayerOpening,
    libvlc_MediaPlayerPlaying,          libvlc_MediaPlayerESAdded,
    libvlc_MediaPlayerESDeleted,        libvlc_MediaPlayerESSelected,
    libvlc_MediaPlayerAudioVolume,      libvlc_MediaPlayerMuted,
    libvlc_MediaPlayerUnmuted,
};

std::int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::unique_ptr<MediaEngine> MediaEngine::Create(const std::vector<std::string>& vlcArguments,
                                                 LogLine log, LogLine libVlcLog,
                                                 std::function<void()> onStuck) {
    std::unique_ptr<MediaEngine> engine(
        new MediaEngine(std::move(log), std::move(libVlcLog), std::move(onStuck)));
    // On failure the engine is destroyed here; with no control thread yet, its destructor releases
    // libVLC directly.
    if (!engine->Start(vlcArguments)) return nullptr;
    return engine;
}

MediaEngine::MediaEngine(LogLine log, LogLine libVlcLog, std::function<void()> onStuck)
    : log_(std::move(log)), libVlcLog_(std::move(libVlcLog)), onStuck_(std::move(onStuck)) {}

namespace {

void OnLibVlcLog(void* self, int level, const libvlc_log_t* context, const char* format,
                 va_list arguments) {
    // Debug and notice lines are dropped before any formatting.
    if (level < LIBVLC_WARNING) return;
    char text[1024];
    // A longer message is cut at 1023 characters, not failed.
    std::vsnprintf(text, sizeof text, format, arguments);
    const char* module = nullptr;
    const char* file = nullptr;
    unsigned line = 0;
    libvlc_log_get_context(context, &module, &file, &line);
    std::string entry = std::string("[") + (module ? module : "libvlc") + "] " +
                        (level >= LIBVLC_ERROR ? "error: " : "warning: ") + OneLine(text);
    // The raw text goes along for the failure scan; entry is the one-line form for the log.
    static_cast<MediaEngine*>(self)->OnLibVlcLine(entry, text);
}

}  // namespace

void MediaEngine::OnLibVlcLine(const std::string& entry, const char* text) {
    libVlcLog_(entry);
    // libVLC says so only in its log: its decoder found no output to open, or the sound
    // server went away under an open one.
    if (std::strstr(text, "failed to create audio output") ||
        std::strstr(text, "Connection terminated"))
        OnAudioOutputFailed();
}

void MediaEngine::OnAudioOutputFailed() {
    // exchange lets only the first report act until Load or Play clears audioFailed_.
    if (audioFailed_.exchange(true)) return;
    error_ = true;
    // Folded like libVLC's lines: a radio that tries again and again says it once.
    libVlcLog_("No audio output: the playback is stopped");
    // The stop goes through the control thread because it may wait, and this runs inside libVLC's
    // log callback. control_ is null for log lines that come before Start has made it.
    if (control_)
        control_->Post("stop without audio output", [this] { libvlc_media_player_stop(player_); });
}

bool MediaEngine::Start(const std::vector<std::string>& vlcArguments) {
    std::vector<const char*> argv;
    for (const std::string& argument : vlcArguments) argv.push_back(argument.c_str());
    instance_ = libvlc_new(static_cast<int>(argv.size()), argv.data());
    if (!instance_) return false;
    // Without a libVLC log sink the callback is not set, so no output failure is detected from the
    // log.
    if (libVlcLog_) libvlc_log_set(instance_, OnLibVlcLog, this);
    control_ = std::make_unique<ControlThread>(
        kStuckLimit,
        [this](const std::string& call) {
            log_("libVLC has not returned from \"" + call + "\" for " +
                 std::to_string(kStuckLimit.count() / 1000) + " s; the player ends");
            if (onStuck_) onStuck_();
        },
        [this] { log_("libVLC is not keeping up; commands are dropped"); });
    // The media player opens the audio output, which waits for the sound server: made on the
    // control thread, so that a hanging server meets the watchdog, not the first query.
    control_->Post("start", [this] { StartPlayer(); });
    // The start task was posted before any other, so every later task that uses player_ runs after
    // it. The parse worker starts last, once control_ exists, because HandleParsed posts through
    // ReplaceMedia.
    worker_ = std::thread(&MediaEngine::ParseWorker, this);
    return true;
}

void MediaEngine::StartPlayer() {
    player_ = libvlc_media_player_new(instance_);
    if (!player_) {
        log_("libVLC could not make its media player; the player ends");
        // No player means nothing can run, so this is handled like a hang, through the same
        // onStuck.
        if (onStuck_) onStuck_();
        return;
    }
    // The output reports no real volume before its first stream; the player starts at full
    // volume, not muted.
    channel_ = libvlc_audio_get_channel(player_);
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
    for (libvlc_event_e type : kPlayerEvents)
        libvlc_event_attach(events, type, OnPlayerEvent, this);
}

MediaEngine::~MediaEngine() {
    // The parse worker is stopped first, so no HandleParsed touches current_ while it is released.
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> guard(queueLock_);
            stopping_ = true;
        }
        queueSignal_.notify_one();
        worker_.join();
    }
    // Player events are detached before anything is released so that no callback reaches the
    // engine mid-release. The media goes before the player, and the instance goes last.
    auto release = [this] {
        if (player_) {
            libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
            for (libvlc_event_e type : kPlayerEvents)
                libvlc_event_detach(events, type, OnPlayerEvent, this);
        }
        if (current_) {
            DetachMediaEvents(current_);
            libvlc_media_release(current_);
            current_ = nullptr;
        }
        if (player_) libvlc_media_player_release(player_);
        if (instance_) {
            libvlc_log_unset(instance_);
            libvlc_release(instance_);
        }
    };
    if (!control_) {
        release();
        return;
    }
    // release runs as the control thread's last task, after every queued call, so none of them
    // meets a released object.
    if (!control_->Finish(release, std::chrono::seconds(5))) {
        // libVLC hangs: its objects cannot be released, and nothing may outlive them.
        log_("libVLC could not be released in time");
        // _Exit ends the process without running destructors or atexit handlers, which could touch
        // the hung libVLC objects.
        std::_Exit(0);
    }
    control_.reset();
}

void MediaEngine::PostInputChange(const char* name, std::function<void()> call) {
    // Each input change takes the next epoch; its task records it in doneEpoch_ only after the
    // libVLC call has returned.
    unsigned epoch = ++wantedEpoch_;
    // The old input's cached values are cleared at once, and -1 reads as unknown until libVLC
    // reports again. A track set still waiting keeps its value, so it is not wiped before it is
    // applied.
    time_ = -1;
    if (trackSetsWaiting_ == 0) audioTrack_ = -1;
    audioTrackCount_ = -1;
    control_->Post(name, [this, epoch, call = std::move(call)] {
        call();
        doneEpoch_ = epoch;
    });
}

void MediaEngine::Load(const std::string& location, const std::string& optionText) {
    // A location without a scheme gets no media at all: the player is set to nothing, and later
    // play and parse requests are answered from rejected_.
    bool usable = HasScheme(location);
    libvlc_media_t* media = nullptr;
    if (usable) {
        media = libvlc_media_new_location(instance_, location.c_str());
    } else {
        // At most 256 bytes of the refused text are logged, flattened to one line.
        log_("Location without a scheme refused: \"" + OneLine(location.substr(0, 256)) + "\"");
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        rejected_ = Rejected{};
        rejected_.loaded = !usable;
        ReplaceMedia(media, optionText);
    }
    error_ = false;
    audioFailed_ = false;
    infoChanged_ = false;
}

void MediaEngine::ReplaceMedia(libvlc_media_t* media, const std::string& optionText) {
    // Both callers, Load and HandleParsed, hold lock_ around this.
    parsed_ = false;
    libvlc_media_t* old = current_;
    if (old) DetachMediaEvents(old);
    current_ = media;
    if (media) {
        // Options are added while the media is still only the engine's, before the posted task
        // hands it to the player.
        for (const std::string& option : CutOptions(optionText)) {
            libvlc_media_add_option(media, option.c_str());
        }
        AttachMediaEvents(media);
        // From here on there are two references: current_'s, released on the next replacement or
        // in the destructor, and this one, released by the task.
        libvlc_media_retain(media);  // for the control thread's call
    }
    // A location libVLC rejects leaves nothing to play, not the previous media. The old
    // media is released there too: its last release may wait for its parse to be cancelled.
    PostInputChange("set media", [this, media, old] {
        libvlc_media_player_set_media(player_, media);
        if (media) libvlc_media_release(media);
        if (old) libvlc_media_release(old);
    });
}

void MediaEngine::AttachMediaEvents(libvlc_media_t* media) {
    libvlc_event_manager_t* events = libvlc_media_event_manager(media);
    libvlc_event_attach(events, libvlc_MediaMetaChanged, OnMetaChanged, this);
    libvlc_event_attach(events, libvlc_MediaParsedChanged, OnParsedChanged, this);
}

void MediaEngine::DetachMediaEvents(libvlc_media_t* media) {
    libvlc_event_manager_t* events = libvlc_media_event_manager(media);
    libvlc_event_detach(events, libvlc_MediaMetaChanged, OnMetaChanged, this);
    libvlc_event_detach(events, libvlc_MediaParsedChanged, OnParsedChanged, this);
}

void MediaEngine::StartParse() {
    std::lock_guard<std::mutex> guard(lock_);
    // A parse asked of a refused location makes GetParsedStatus report Failed instead of NotYet.
    if (rejected_.loaded) rejected_.parseAsked = true;
    if (current_) libvlc_media_parse_with_options(current_, libvlc_media_parse_network, 0);
}

void MediaEngine::StopParse() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!current_) return;
    libvlc_media_t* media = current_;
    // Retained so the media outlives the task even if current_ is replaced and released first.
    libvlc_media_retain(media);
    // Cancelling waits for the preparser to let go of the media.
    control_->Post("stop parse", [media] {
        libvlc_media_parse_stop(media);
        libvlc_media_release(media);
    });
}

// libVLC sends this from its preparser thread while it holds the media's event lock, where
// the media must not be replaced; the worker does that.
void MediaEngine::OnParsedChanged(const libvlc_event_t* event, void* self) {
    auto* engine = static_cast<MediaEngine*>(self);
    auto* media = static_cast<libvlc_media_t*>(event->p_obj);
    {
        std::lock_guard<std::mutex> guard(engine->queueLock_);
        // Only the pointer is queued; HandleParsed compares it with current_ before using it.
        engine->finishedParses_.push_back(media);
    }
    engine->queueSignal_.notify_one();
}

void MediaEngine::ParseWorker() {
    std::unique_lock<std::mutex> queue(queueLock_);
    for (;;) {
        queueSignal_.wait(queue, [this] { return stopping_ || !finishedParses_.empty(); });
        // stopping_ wins over queued entries: parses that finish during shutdown are dropped.
        if (stopping_) return;
        libvlc_media_t* media = finishedParses_.front();
        finishedParses_.pop_front();
        queue.unlock();
        HandleParsed(media);
        queue.lock();
    }
}

void MediaEngine::HandleParsed(libvlc_media_t* media) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!current_ || media != current_) return;  // a media replaced since; only compared
    libvlc_media_type_t type = libvlc_media_get_type(current_);
    bool done = libvlc_media_get_parsed_status(current_) == libvlc_media_parsed_status_done;
    // A parse that did not end in done, or a playlist or directory, leaves parsed_ false.
    if (!done || type == libvlc_media_type_playlist || type == libvlc_media_type_directory) {
        parsed_ = false;
        return;
    }
    libvlc_media_list_t* items = libvlc_media_subitems(current_);
    if (!items) return;
    libvlc_media_list_lock(items);
    // The list returns the item retained, and through ReplaceMedia that reference becomes
    // current_'s.
    libvlc_media_t* first =
        libvlc_media_list_count(items) > 0 ? libvlc_media_list_item_at_index(items, 0) : nullptr;
    libvlc_media_list_unlock(items);
    libvlc_media_list_release(items);
    if (!first) {
        parsed_ = true;
        return;
    }
    // A media that parsed into sub-items is replaced by its first one, without the load's options,
    // and that one is parsed in turn; parsed_ waits for it.
    ReplaceMedia(first, std::string());
    libvlc_media_parse_with_options(current_, libvlc_media_parse_network, 0);
    parsed_ = false;
}

void MediaEngine::OnPlayerEvent(const libvlc_event_t* event, void* self) {
    auto* engine = static_cast<MediaEngine*>(self);
    // Until the call that ended the previous input has run, its events are stale.
    if (!engine->EventsCount()) return;
    switch (event->type) {
        case libvlc_MediaPlayerEncounteredError:
            engine->error_ = true;
            break;
        case libvlc_MediaPlayerEndReached:
            engine->ended_ = true;
            break;
        case libvlc_MediaPlayerTimeChanged:
            engine->time_ = event->u.media_player_time_changed.new_time;
            // Each time event also queues a refresh of channel and tracks, coalesced by
            // refreshQueued_.
            engine->PostRefreshAudioValues();
            break;
        case libvlc_MediaPlayerOpening:
            // Opening marks the time as known, at 0, after an input change has set it to -1.
            if (engine->time_ < 0) engine->time_ = 0;
            break;
        case libvlc_MediaPlayerPlaying:
            engine->streamStartMs_ = SteadyMilliseconds();
            // A new stream gets the engine's volume and mute, and its start time opens the window
            // in which the output's own volume report is overridden.
            engine->PostApplyAudio();
            engine->PostRefreshAudioValues();
            break;
        case libvlc_MediaPlayerESAdded:
        case libvlc_MediaPlayerESDeleted:
        case libvlc_MediaPlayerESSelected:
            engine->PostRefreshAudioValues();
            break;
        case libvlc_MediaPlayerAudioVolume: {
            // The event carries a fraction: 0.37 × 100 rounds to 37.
            int reported =
                static_cast<int>(std::lround(event->u.media_player_audio_volume.volume * 100));
            // A report within 1 of volume_ is taken as the echo of the engine's own setting: at
            // volume_ 37, reports of 36 to 38 change nothing.
            if (std::abs(reported - engine->volume_) <= 1) break;
            bool streamStarting =
                SteadyMilliseconds() - engine->streamStartMs_ <
                std::chrono::duration_cast<std::chrono::milliseconds>(kStreamStartWindow).count();
            // A new stream starts at the output's default: ours wins. Later a change made
            // outside (a desktop mixer) is taken over.
            if (streamStarting || engine->applyAudioQueued_) {
                engine->PostApplyAudio();
            } else {
                engine->volume_ = std::clamp(reported, 0, 100);
            }
            break;
        }
        case libvlc_MediaPlayerMuted:
        case libvlc_MediaPlayerUnmuted:
            // muted_ is the engine's choice, so a mute state reported otherwise is set back.
            if ((event->type == libvlc_MediaPlayerMuted) != engine->muted_)
                engine->PostApplyAudio();
            break;
        default:
            break;
    }
}

void MediaEngine::OnMetaChanged(const libvlc_event_t*, void* self) {
    static_cast<MediaEngine*>(self)->infoChanged_ = true;
}

void MediaEngine::PostApplyAudio() {
    // At most one volume task waits. The flag is cleared as the task starts, and volume_ and
    // muted_ are read when it runs, so the latest values go out.
    if (applyAudioQueued_.exchange(true)) return;
    control_->Post("volume", [this] {
        applyAudioQueued_ = false;
        libvlc_audio_set_volume(player_, volume_);
        libvlc_audio_set_mute(player_, muted_ ? 1 : 0);
    });
}

void MediaEngine::PostRefreshAudioValues() {
    // Coalesced like PostApplyAudio: any number of events in a row cost one read.
    if (refreshQueued_.exchange(true)) return;
    control_->Post("read audio values", [this] {
        refreshQueued_ = false;
        ReadPlayerValues();
    });
}

void MediaEngine::ReadPlayerValues() {
    if (!EventsCount()) return;  // an input change is on its way
    std::int64_t time = libvlc_media_player_get_time(player_);
    int channel = libvlc_audio_get_channel(player_);
    int track = libvlc_audio_get_track(player_);
    int count = libvlc_audio_get_track_count(player_);
    time_ = time;
    // A channel or track set still queued would be undone by this older reading, so those keep the
    // value that was asked for.
    if (channelSetsWaiting_ == 0) channel_ = channel;
    if (trackSetsWaiting_ == 0) audioTrack_ = track;
    audioTrackCount_ = count;
}

void MediaEngine::ReadPlayerValuesIfIdle() {
    // When the control thread is busy the cached values stand, so the query never waits behind a
    // libVLC call.
    control_->RunIfIdle([this] { ReadPlayerValues(); });
}

std::int64_t MediaEngine::GetTime() {
    ReadPlayerValuesIfIdle();
    return time_;
}

int MediaEngine::GetChannel() {
    ReadPlayerValuesIfIdle();
    return channel_;
}

int MediaEngine::GetAudioTrack() {
    ReadPlayerValuesIfIdle();
    return audioTrack_;
}

int MediaEngine::GetAudioTrackCount() {
    ReadPlayerValuesIfIdle();
    return audioTrackCount_;
}

void MediaEngine::Play() {
    std::lock_guard<std::mutex> guard(lock_);
    // Playing a refused location reports an error instead of playing the previous media.
    if (rejected_.loaded) {
        rejected_.playAsked = true;
        error_ = true;
        return;
    }
    audioFailed_ = false;
    control_->Post("play", [this] { libvlc_media_player_play(player_); });
    // Queued behind the play, so the volume and mute reach the stream it opens.
    PostApplyAudio();
}

void MediaEngine::Pause() {
    control_->Post("pause", [this] { libvlc_media_player_pause(player_); });
}

void MediaEngine::Stop() {
    std::lock_guard<std::mutex> guard(lock_);
    PostInputChange("stop", [this] { libvlc_media_player_stop(player_); });
}

void MediaEngine::ToggleMute() {
    muted_ = !muted_;
    PostApplyAudio();
}

void MediaEngine::SetVolume(int volume) {
    volume_ = volume;
    PostApplyAudio();
}

void MediaEngine::SetTime(int milliseconds) {
    // An unknown time (-1) stays unknown until libVLC reports one; a known time shows the seek
    // target at once.
    if (time_ >= 0) time_ = milliseconds;
    control_->Post("seek",
                   [this, milliseconds] { libvlc_media_player_set_time(player_, milliseconds); });
}

void MediaEngine::SetChannel(int channel) {
    // Counted before the task is queued and uncounted after libVLC has applied it, so a refresh in
    // between keeps channel_.
    ++channelSetsWaiting_;
    channel_ = channel;
    control_->Post("channel", [this, channel] {
        libvlc_audio_set_channel(player_, channel);
        --channelSetsWaiting_;
    });
}

void MediaEngine::SetAudioTrack(int track) {
    ++trackSetsWaiting_;
    audioTrack_ = track;
    control_->Post("audio track", [this, track] {
        libvlc_audio_set_track(player_, track);
        --trackSetsWaiting_;
    });
}

std::int64_t MediaEngine::GetDuration() {
    std::lock_guard<std::mutex> guard(lock_);
    return current_ ? libvlc_media_get_duration(current_) : -1;
}

int MediaEngine::GetParsedStatus() {
    std::lock_guard<std::mutex> guard(lock_);
    if (rejected_.loaded)
        return static_cast<int>(rejected_.parseAsked ? ParseStatus::Failed : ParseStatus::NotYet);
    return current_ ? static_cast<int>(libvlc_media_get_parsed_status(current_)) : -1;
}

// The media player holds the current media (or is about to: the control thread hands it
// over), so the current media's state is the player's.
int MediaEngine::GetState() {
    std::lock_guard<std::mutex> guard(lock_);
    if (rejected_.loaded)
        return static_cast<int>(rejected_.playAsked ? PlayerState::Error
                                                    : PlayerState::NothingSpecial);
    if (audioFailed_) return static_cast<int>(PlayerState::Error);
    return current_ ? static_cast<int>(libvlc_media_get_state(current_)) : -1;
}

int MediaEngine::CountTracks(TrackKind kind) {
    // Any kind other than audio and video counts text tracks.
    libvlc_track_type_t wanted = kind == TrackKind::Audio   ? libvlc_track_audio
                                 : kind == TrackKind::Video ? libvlc_track_video
                                                            : libvlc_track_text;
    std::lock_guard<std::mutex> guard(lock_);
    if (!current_) return 0;
    libvlc_media_track_t** tracks = nullptr;
    unsigned count = libvlc_media_tracks_get(current_, &tracks);
    int matching = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (tracks[i]->i_type == wanted) ++matching;
    }
    if (tracks) libvlc_media_tracks_release(tracks, count);
    return matching;
}

std::vector<std::string> MediaEngine::GetInfo() {
    // One slot per meta field in libvlc_meta_t order, empty where the media has none, so the reply
    // always has kMetaFieldCount lines.
    std::vector<std::string> fields(kMetaFieldCount);
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (current_) {
            for (int field = 0; field < kMetaFieldCount; ++field) {
                char* value = libvlc_media_get_meta(current_, static_cast<libvlc_meta_t>(field));
                if (value) fields[field] = OneLine(value);
                // libvlc_free accepts a null value, as free does.
                libvlc_free(value);
            }
        }
    }
    // Reading the info clears the change flag, so the next get_info_changed reports only later
    // changes.
    infoChanged_ = false;
    return fields;
}

std::vector<TrackParams> MediaEngine::GetTrackParams() {
    std::vector<TrackParams> result;
    std::lock_guard<std::mutex> guard(lock_);
    if (!current_) return result;
    libvlc_media_track_info_t* infos = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    int count = libvlc_media_get_tracks_info(current_, &infos);
#pragma GCC diagnostic pop
    for (int i = 0; i < count; ++i) {
        const libvlc_media_track_info_t& info = infos[i];
        TrackParams params;
        if (info.i_type == libvlc_track_audio) {
            // Audio and video fill both numbers; text keeps 0 and 0, and any other type stays
            // Unknown.
            params = {TrackParams::Kind::Audio, info.u.audio.i_channels, info.u.audio.i_rate};
        } else if (info.i_type == libvlc_track_video) {
            params = {TrackParams::Kind::Video, info.u.video.i_width, info.u.video.i_height};
        } else if (info.i_type == libvlc_track_text) {
            params.kind = TrackParams::Kind::Text;
        }
        result.push_back(params);
    }
    libvlc_free(infos);
    return result;
}

std::string MediaEngine::LibVlcVersion() {
    // libvlc_get_version() reads like "3.0.21 Vetinari"; missing parts count as 0.
    std::string text = libvlc_get_version();
    unsigned parts[4] = {0, 0, 0, 0};
    std::size_t pos = 0;
    for (int part = 0; part < 4 && pos < text.size(); ++part) {
        if (!std::isdigit(static_cast<unsigned char>(text[pos]))) break;
        unsigned value = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            value = value * 10 + static_cast<unsigned>(text[pos++] - '0');
            if (value > 65535) value = 65535;
        }
        parts[part] = value;
        if (pos >= text.size() || text[pos] != '.') break;
        ++pos;
    }
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
           std::to_string(parts[2]) + "." + std::to_string(parts[3]);
}

}  // namespace player
