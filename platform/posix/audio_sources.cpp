/*
 * Lists the PulseAudio capture sources by name and description, and gives the media address and
 * option that capture one. ListAudioSources runs a private main loop in bounded rounds and asks
 * for the source list once the context is ready. OnSource then fills a Query on its stack until
 * the list ends.
 */
#include "platform/audio_sources.h"

#include <pulse/pulseaudio.h>

#include <chrono>

namespace platform {
namespace {

struct Query {
    std::vector<AudioSource> sources;
    bool done = false;
};

// Called once for each source and once more with eol set. eol is also set on an error, so done
// marks either kind of end and stops the loop.
void OnSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* query = static_cast<Query*>(userdata);
    if (eol != 0 || !info) {
        query->done = true;
        return;
    }
    query->sources.push_back(
        {info->name ? info->name : "", info->description ? info->description : ""});
}

}  // namespace

std::vector<AudioSource> ListAudioSources(int timeoutMs) {
    Query query;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return {};
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "wavory");
    if (!context || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        if (context) pa_context_unref(context);
        pa_mainloop_free(loop);
        return {};
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pa_operation* operation = nullptr;
    while (!query.done && std::chrono::steady_clock::now() < deadline) {
        // One bounded round of the loop: at most 10 ms waiting for the server.
        if (pa_mainloop_prepare(loop, 10000) < 0 || pa_mainloop_poll(loop) < 0 ||
            pa_mainloop_dispatch(loop) < 0)
            break;
        pa_context_state_t state = pa_context_get_state(context);
        if (!PA_CONTEXT_IS_GOOD(state)) break;
        // The list is asked for only once: operation stays set, so later ready rounds do not ask
        // again.
        if (state == PA_CONTEXT_READY && !operation)
            operation = pa_context_get_source_info_list(context, &OnSource, &query);
    }
    if (operation) pa_operation_unref(operation);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    // A timeout or a broken loop leaves done false, so a partial list is never returned.
    if (!query.done) query.sources.clear();
    return query.sources;
}

CaptureMedia CaptureMediaFor(const std::string& device) {
    return {"pulse://" + device, ":live-caching=50"};
}

}  // namespace platform
