// The head unit: the two LCD rows, the modes, the two key sources and the link to the player.
// One step of radio logic runs every timer tick. There is exactly one Radio per process.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "backend/PlayerState.h"
#include "backend/TrackInfo.h"
#include "radio/ClockWrapper.h"
#include "radio/KeyInput.h"
#include "radio/LCD.h"
#include "radio/RadioServices.h"
#include "radio/RazorOraeManager.h"
#include "radio/SimpleMenu.h"

class PanelLights;

class Radio final : public RadioServices {
public:
    // Creates the modes in manager order; called once the player has been started.
    using ModeFactory = std::function<std::vector<RazorOraeClass*>()>;

    // The radio with its own modes: CD changer, internet radio, AUX.
    Radio();
    // The radio with the modes `createModes` makes.
    explicit Radio(const ModeFactory& createModes);
    ~Radio();
    Radio(const Radio&) = delete;
    Radio& operator=(const Radio&) = delete;

    void TimerTick();
    // Makes the internet radio current and plays the simulator's own station.
    void StartOMSIRadioStation();

    RazorOraeManager* GetModeManager() { return &modeManager; }
    LCD* GetLCD() { return &lcd; }
    KeyInputSource* GetInputSource(int index) override;
    // The first source, in index order, with a pending press; null if none.
    KeyInputSource* SelectInputSource();
    // Acted on at the next tick.
    void SetGamePause(bool paused) { gamePause = paused; }
    bool IsGamePauseReported() const override { return gamePause; }
    RadioStatus GetStatus() const override { return status; }
    void SetStatus(std::uint32_t newStatus) override;
    bool IsBackendFailed() const { return backendFailed; }
    // The lights of the panel that shows this radio; null for none.
    void SetPanelLights(PanelLights* lights) { panelLights = lights; }

    PlayerState GetPlayerState() const override { return playerState; }
    bool IsPlaying() const { return playerState == PlayerState::Playing; }
    bool IsStereo();
    bool IsMultiChannel();
    void UpdateTrackInfo() override;

    // Called (on the caller's thread) when a key press arrives from either source or the
    // media key is seen: the host starts a tick at once.
    void SetOnKeyArrived(std::function<void()> onKeyArrived);
    // Latches a press of the media play/pause key (the host asks every frame); true while a
    // press waits for the tick.
    bool PollMediaKey();
    // When the next tick should run, in milliseconds after this one: at once after a tick
    // that took a key (the work the key raised goes out then) or while a press waits; soon
    // while the player works on a request (a parse, a start, a seek); else the timer's period.
    int NextTickDelayMs() const;

    static constexpr int kTickMs = 100;
    static constexpr int kRequestPollMs = 10;

    static constexpr std::uint32_t kVolumeUpRequest = 0x200;
    static constexpr std::uint32_t kVolumeDownRequest = 0x400;

private:
    void DoKeyboardLogic();
    // The radio core's own keys before the mode sees them; true when taken.
    bool OnKeyBefore(KeyCode key);
    // Keys the mode did not consume.
    void OnKeyAfter(KeyCode key);
    void DoRadioLogic();
    void DoMediaKey();
    // True when this call saw a new press.
    bool LatchMediaKey();
    void DoVolume();
    void DoGamePause();
    void DoAudioOutputCheck();
    void DoOverlay();
    void DoPanelLights();
    void DoCheckForBackendCrash();
    void DoRestartBackend();
    // The audio stream the player plays, or null.
    const TrackInfo* CurrentAudioTrack(int track);
    // Before playback libVLC may report other stream formats than while it plays (a stereo
    // FLAC as four channels): once playback has begun they are asked again.
    void DoTrackInfoOnPlay();

    LCD lcd;
    RadioStatus status = Normal;
    SimpleMenu radioMenu;
    SimpleMenu versionMenu;
    RazorOraeManager modeManager;
    bool backendFailed = false;
    std::uint32_t volumeRequest = 0;
    float volumeScreenTime = 5.0f;
    ClockWrapper volumeClock;
    bool gamePause = false;
    bool lastGamePause = false;
    KeyInputSource inputSources[2];
    std::vector<TrackInfo> trackInfo;
    PlayerState playerState = PlayerState::Unknown;
    PlayerState previousPlayerState = PlayerState::Unknown;
    // No audio output could be opened; shown until something has played for a while.
    bool audioMissing = false;
    ClockWrapper audioWorkingTimer;
    bool keyTaken = false;  // the last tick took a key
    bool mediaKeyLatched = false;
    std::function<void()> onKeyArrived;
    int playingTicks = 0;  // ticks since playback began, counted up to the second refresh
    PanelLights* panelLights = nullptr;

    static Radio* thisInstance;
};
