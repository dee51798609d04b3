// Audio capture devices: on Linux the sources of the PulseAudio server (inputs and the
// monitors of outputs). A device is stored in the settings by its name.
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

}  // namespace platform
