// The radio plugin: start-up and shut-down, the 100 ms timer and the variable exchange with
// the simulator.
#pragma once
#include <memory>
#include <string>

#include "host/OMSI2Plugin.h"

namespace platform {
class NamedMutex;
}
class SettingsDialog;

class WavoryPlugin : public OMSI2Plugin {
public:
    WavoryPlugin();
    ~WavoryPlugin() override;

    void OnStart() override;
    void OnFinalize() override;
    void AccessStringVariable(unsigned short index, wchar_t* value, bool* written) override;
    void AccessVariable(unsigned short index, float* value, bool* written) override;
    void AccessSystemVariable(unsigned short index, float* value, bool* written) override;
    void AccessTrigger(unsigned short index, bool* active) override;

    static void OnTimerStatic(platform::WindowHandle, unsigned, std::uintptr_t, std::uint32_t);
    void OnTimer();

    bool IsStarted() const { return started; }
    bool IsActive() const { return active; }

    static constexpr int kRowLength = 20;

    // The name of the plugin's mutex, drawn from the system's random source: two simulators
    // started in the same second must not share it.
    static std::string DrawMutexName();

private:
    bool IsOplFileOK();
    void CreateMutex();
    void LogPaths();
    void CreatePanel();
    // Without the simulator: the settings page in the window of class "NazwaKlasy", if any.
    void ShowSettingsWindow();
    // Runs the next tick after `delayMs` (0: at the next turn of the message loop) and every
    // `delayMs` from then on, until the next call.
    void ScheduleTick(unsigned delayMs);

    std::uintptr_t timerHandle = 0;
    unsigned timerId = 1;
    unsigned timerInterval = 100;
    unsigned currentTimerInterval = 100;  // shorter right after a key, or while the player works
    wchar_t rowBuffer[2][kRowLength + 1];
    bool active = false;
    bool started = false;
    bool keyEventBaselineTaken = false;
    bool playing = false;  // the player played at the last tick
    SettingsDialog* settingsDialog = nullptr;
    std::unique_ptr<platform::NamedMutex> mutex_;
};
