#include "MediaEngine.h"

#include <vlc/vlc.h>

#include <cctype>

#include "CommandLine.h"

namespace player {

std::unique_ptr<MediaEngine> MediaEngine::Create(const std::vector<std::string>& vlcArguments) {
    std::unique_ptr<MediaEngine> engine(new MediaEngine());
    if (!engine->Start(vlcArguments)) return nullptr;
    return engine;
}

bool MediaEngine::Start(const std::vector<std::string>& vlcArguments) {
    std::vector<const char*> argv;
    for (const std::string& argument : vlcArguments) argv.push_back(argument.c_str());
    instance_ = libvlc_new(static_cast<int>(argv.size()), argv.data());
    if (!instance_) return false;
    player_ = libvlc_media_player_new(instance_);
    if (!player_) return false;
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
    libvlc_event_attach(events, libvlc_MediaPlayerEncounteredError, OnPlayerError, this);
    libvlc_event_attach(events, libvlc_MediaPlayerEndReached, OnPlayerEnded, this);
    worker_ = std::thread(&MediaEngine::ParseWorker, this);
    return true;
}

MediaEngine::~MediaEngine() {
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> guard(queueLock_);
            stopping_ = true;
        }
        queueSignal_.notify_one();
        worker_.join();
    }
    if (player_) {
        libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
        libvlc_event_detach(events, libvlc_MediaPlayerEncounteredError, OnPlayerError, this);
        libvlc_event_detach(events, libvlc_MediaPlayerEndReached, OnPlayerEnded, this);
    }
    if (current_) {
        DetachMediaEvents(current_);
        libvlc_media_release(current_);
    }
    if (player_) libvlc_media_player_release(player_);
    if (instance_) libvlc_release(instance_);
}

void MediaEngine::Load(const std::string& location, const std::string& optionText) {
    libvlc_media_t* media = libvlc_media_new_location(instance_, location.c_str());
    {
        std::lock_guard<std::mutex> guard(lock_);
        ReplaceMedia(media, optionText);
    }
    error_ = false;
    infoChanged_ = false;
}

void MediaEngine::ReplaceMedia(libvlc_media_t* media, const std::string& optionText) {
    parsed_ = false;
    if (current_) {
        DetachMediaEvents(current_);
        libvlc_media_release(current_);
    }
    current_ = media;
    if (!current_) {
        // A location libVLC rejects leaves nothing to play, not the previous media.
        libvlc_media_player_set_media(player_, nullptr);
        return;
    }
    for (const std::string& option : CutOptions(optionText)) {
        libvlc_media_add_option(current_, option.c_str());
    }
    AttachMediaEvents(current_);
    libvlc_media_player_set_media(player_, current_);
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
    if (current_) libvlc_media_parse_with_options(current_, libvlc_media_parse_network, 0);
}

void MediaEngine::StopParse() {
    std::lock_guard<std::mutex> guard(lock_);
    if (current_) libvlc_media_parse_stop(current_);
}

// libVLC sends this from its preparser thread while it holds the media's event lock, where
// the media must not be replaced; the worker does that.
void MediaEngine::OnParsedChanged(const libvlc_event_t* event, void* self) {
    auto* engine = static_cast<MediaEngine*>(self);
    auto* media = static_cast<libvlc_media_t*>(event->p_obj);
    {
        std::lock_guard<std::mutex> guard(engine->queueLock_);
        engine->finishedParses_.push_back(media);
    }
    engine->queueSignal_.notify_one();
}

void MediaEngine::ParseWorker() {
    std::unique_lock<std::mutex> queue(queueLock_);
    for (;;) {
        queueSignal_.wait(queue, [this] { return stopping_ || !finishedParses_.empty(); });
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
    if (!done || type == libvlc_media_type_playlist || type == libvlc_media_type_directory) {
        parsed_ = false;
        return;
    }
    libvlc_media_list_t* items = libvlc_media_subitems(current_);
    if (!items) return;
    libvlc_media_list_lock(items);
    libvlc_media_t* first =
        libvlc_media_list_count(items) > 0 ? libvlc_media_list_item_at_index(items, 0) : nullptr;
    libvlc_media_list_unlock(items);
    libvlc_media_list_release(items);
    if (!first) {
        parsed_ = true;
        return;
    }
    ReplaceMedia(first, std::string());
    libvlc_media_parse_with_options(current_, libvlc_media_parse_network, 0);
    parsed_ = false;
}

void MediaEngine::OnPlayerError(const libvlc_event_t*, void* self) {
    static_cast<MediaEngine*>(self)->error_ = true;
}

void MediaEngine::OnPlayerEnded(const libvlc_event_t*, void* self) {
    static_cast<MediaEngine*>(self)->ended_ = true;
}

void MediaEngine::OnMetaChanged(const libvlc_event_t*, void* self) {
    static_cast<MediaEngine*>(self)->infoChanged_ = true;
}

void MediaEngine::Play() { libvlc_media_player_play(player_); }
void MediaEngine::Pause() { libvlc_media_player_pause(player_); }
void MediaEngine::Stop() { libvlc_media_player_stop(player_); }
void MediaEngine::ToggleMute() { libvlc_audio_set_mute(player_, !libvlc_audio_get_mute(player_)); }
int MediaEngine::GetVolume() { return libvlc_audio_get_volume(player_); }
void MediaEngine::SetVolume(int volume) { libvlc_audio_set_volume(player_, volume); }
std::int64_t MediaEngine::GetTime() { return libvlc_media_player_get_time(player_); }
void MediaEngine::SetTime(int milliseconds) { libvlc_media_player_set_time(player_, milliseconds); }
int MediaEngine::GetChannel() { return libvlc_audio_get_channel(player_); }
void MediaEngine::SetChannel(int channel) { libvlc_audio_set_channel(player_, channel); }
int MediaEngine::GetAudioTrack() { return libvlc_audio_get_track(player_); }
void MediaEngine::SetAudioTrack(int track) { libvlc_audio_set_track(player_, track); }
int MediaEngine::GetAudioTrackCount() { return libvlc_audio_get_track_count(player_); }

std::int64_t MediaEngine::GetDuration() {
    std::lock_guard<std::mutex> guard(lock_);
    return current_ ? libvlc_media_get_duration(current_) : -1;
}

int MediaEngine::GetParsedStatus() {
    std::lock_guard<std::mutex> guard(lock_);
    return current_ ? static_cast<int>(libvlc_media_get_parsed_status(current_)) : -1;
}

int MediaEngine::GetState() {
    libvlc_media_t* media = libvlc_media_player_get_media(player_);
    if (!media) return -1;
    int state = static_cast<int>(libvlc_media_get_state(media));
    libvlc_media_release(media);
    return state;
}

libvlc_media_t* MediaEngine::HoldShownMedia() {
    libvlc_media_t* media = libvlc_media_player_get_media(player_);
    if (!media && current_) {
        media = current_;
        libvlc_media_retain(media);
    }
    return media;
}

int MediaEngine::CountTracks(TrackKind kind) {
    libvlc_track_type_t wanted = kind == TrackKind::Audio   ? libvlc_track_audio
                                 : kind == TrackKind::Video ? libvlc_track_video
                                                            : libvlc_track_text;
    std::lock_guard<std::mutex> guard(lock_);
    libvlc_media_t* media = HoldShownMedia();
    if (!media) return 0;
    libvlc_media_track_t** tracks = nullptr;
    unsigned count = libvlc_media_tracks_get(media, &tracks);
    int matching = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (tracks[i]->i_type == wanted) ++matching;
    }
    if (tracks) libvlc_media_tracks_release(tracks, count);
    libvlc_media_release(media);
    return matching;
}

std::vector<std::string> MediaEngine::GetInfo() {
    std::vector<std::string> fields(kMetaFieldCount);
    {
        std::lock_guard<std::mutex> guard(lock_);
        libvlc_media_t* media = HoldShownMedia();
        if (media) {
            for (int field = 0; field < kMetaFieldCount; ++field) {
                char* value = libvlc_media_get_meta(media, static_cast<libvlc_meta_t>(field));
                if (value) fields[field] = OneLine(value);
                libvlc_free(value);
            }
            libvlc_media_release(media);
        }
    }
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
