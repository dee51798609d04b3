// Audio capture devices as the wave-in driver lists them; the player opens a device by the
// same name through DirectShow.
#include "platform/audio_sources.h"

#include "win32.h"
// after windows.h
#include <mmsystem.h>

namespace platform {

std::vector<AudioSource> ListAudioSources(int /*timeoutMs*/) {
    std::vector<AudioSource> sources;
    UINT count = waveInGetNumDevs();
    for (UINT device = 0; device < count; ++device) {
        WAVEINCAPSW caps{};
        if (waveInGetDevCapsW(device, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
        std::string name = win32::Narrow(caps.szPname);
        sources.push_back({name, name});
    }
    return sources;
}

// No video device, the chosen audio device. libVLC takes the name as UTF-8, as listed.
CaptureMedia CaptureMediaFor(const std::string& device) {
    return {"dshow://", ":dshow-vdev=none :dshow-adev=" + device + " :live-caching=50"};
}

}  // namespace platform
