// What a mode, or the panel, may ask of the radio it runs in: the player state of the tick,
// the streams of the medium, the game pause, the status and the key sources. A mode depends on
// this and not on the whole radio.
#pragma once
#include <cstdint>

#include "backend/PlayerState.h"

class KeyInputSource;

enum RadioStatus : std::uint32_t {
    Normal = 0,  // the current mode owns the display
    RadioMenu = 1,
    VersionInfo = 2,
    Volume = 3,
};

class RadioServices {
public:
    // The process's one radio (`Generic::radio`); null before it is made and after it is gone.
    static RadioServices* Active();

    // The player's state as asked once at the start of the last tick (Unknown without a
    // player); the mode, the lights and the simulator's variable share it.
    virtual PlayerState GetPlayerState() const = 0;
    // Refreshes the streams of the current medium from the player; a medium without streams
    // leaves none.
    virtual void UpdateTrackInfo() = 0;
    // The pause state the host reported last, acted on or not.
    virtual bool IsGamePauseReported() const = 0;
    virtual RadioStatus GetStatus() const = 0;
    // Values above Volume are ignored.
    virtual void SetStatus(std::uint32_t newStatus) = 0;
    // Source 0: the vehicle script; source 1: the panel's buttons. Null for any other index.
    virtual KeyInputSource* GetInputSource(int index) = 0;

protected:
    RadioServices() = default;
    ~RadioServices() = default;
};
