// The base of every radio mode: the mode owns its part of the display, its keys and its use of
// the player while it is current.
#pragma once
#include <string>

#include "radio/Input.h"
#include "radio/LCD.h"

class RazorOraeClass {
public:
    RazorOraeClass(const std::wstring& name, bool hidden, bool skipped);
    virtual ~RazorOraeClass() = default;
    RazorOraeClass(const RazorOraeClass&) = delete;
    RazorOraeClass& operator=(const RazorOraeClass&) = delete;

    // False refuses to become current.
    virtual bool CanSelect() { return true; }
    // Every tick, first, while the player runs.
    virtual void OnTimerTick() = 0;
    // Every tick, for every mode, current or not: work that belongs to no screen.
    virtual void OnBackgroundTick() {}
    // Every tick after key handling: writes the mode's screen.
    virtual void DoLCDOutput(LCD& lcd) = 0;
    // A key while no entry is active; true when consumed.
    virtual bool OnKey(KeyCode key) = 0;
    // Once, right after all modes were created.
    virtual void OnPluginStartup() = 0;
    virtual void OnGamePause(bool paused) = 0;
    virtual void OnPlayPauseKey() = 0;
    // The mode stops being current, or the player is about to be restarted: let go of it.
    virtual void OnChangeMode() = 0;
    // The mode becomes current, or the player was restarted: start playback.
    virtual void OnSelectMode() = 0;
    // The entry was completed while empty.
    virtual void OnInputNext() = 0;
    virtual void OnInputDone(InputResult& result) = 0;
    // The entry was aborted; also called when no entry is active.
    virtual void OnInputAbort() = 0;
    // The radio menu opens over the mode.
    virtual void OnRadioMenu() {}
    virtual bool IsHidden() { return hidden_; }
    // True for the mode that plays the simulator's own radio station.
    virtual bool HasOMSIRadioStation() const { return false; }
    // Plays the simulator's own station; the manager has made the mode current first.
    virtual void SwitchToOMSIRadioStation() {}

    std::wstring GetName() const { return name_; }
    bool ShouldBeSkipped() const { return skipped_; }
    // The only way keys reach a mode: an active entry takes every key, otherwise OnKey.
    bool HandleKeyAndInput(KeyCode key);
    void AbortInput();

protected:
    Input input;

private:
    std::wstring name_;
    bool hidden_;
    bool skipped_;
};
