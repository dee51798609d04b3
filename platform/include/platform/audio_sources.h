// Audio capture devices: on Linux the sources of the PulseAudio server (inputs and the
// monitors of outputs), on Windows the wave-in devices. A device is stored in the settings by
// its name.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct AudioSource {
    std::string name;         // what the player opens and the settings store
    std::string description;  // what a person reads in a list
};

// The sources the server offers now; empty when no server answers within `timeoutMs`.
std::vector<AudioSource> ListAudioSources(int timeoutMs = 2000);

// How the player's libVLC opens a capture device by name: the media location and the option
// text (libVLC media options, each beginning with ':', separated by one blank). On Linux
// PulseAudio's input ("pulse://NAME"), on Windows DirectShow's audio-only capture ("dshow://"
// with the device in ":dshow-adev=NAME"), both with 50 ms of input buffering.
struct CaptureMedia {
    std::string location;
    std::string options;
};
CaptureMedia CaptureMediaFor(const std::string& device);

}  // namespace platform
