// The AUX input: plays the capture device chosen in the settings through the player.
#pragma once
#include <cstdint>
#include <string>

#include "radio/RazorOraeClass.h"

class AUXMode : public RazorOraeClass {
public:
    AUXMode();

    bool CanSelect() override;
    void OnTimerTick() override;
    void DoLCDOutput(LCD& lcd) override;
    bool OnKey(KeyCode key) override;
    void OnPluginStartup() override {}
    void OnGamePause(bool paused) override;
    void OnPlayPauseKey() override;
    void OnChangeMode() override;
    void OnSelectMode() override;
    void OnInputNext() override {}
    void OnInputDone(InputResult&) override {}
    void OnInputAbort() override {}
    bool IsHidden() override;

    enum Request : std::uint32_t { kStart = 1u << 0, kStop = 1u << 1, kToggle = 1u << 2 };

private:
    void DoStart();
    void DoStop();
    void DoToggle();

    std::uint32_t requests = 0;  // only touched on the tick's thread
};
