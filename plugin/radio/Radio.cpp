/*
 * Runs the head unit. Construction starts the player backend and the modes and fills the menus,
 * then each TimerTick does one pass. A pass gives every mode its background tick, reads the player
 * state once, lets the current mode tick, takes at most one key, and has the mode draw the LCD. It
 * then lays media key, volume, pause, audio-output and overlay logic over that drawing, updates
 * the panel lights, and checks the backend for a crash. The core sees keys before and after the
 * mode, so its menus come first and keys the mode leaves fall through.
 */
#include "radio/Radio.h"

#include <iomanip>
#include <stdexcept>

#include "BuildInfo.h"
#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "host/OMSI2Plugin.h"
#include "platform/keyboard.h"
#include "radio/PanelLights.h"
#include "radio/RadioModes.h"

// The constructor refuses a second radio while this is set, and the destructor clears it only for
// the registered instance.
Radio* Radio::thisInstance = nullptr;

namespace {

// Without a plugin instance, the build's four version numbers are joined with dots, e.g. 1.2.3.4.
std::wstring PluginVersion() {
    if (OMSI2Plugin* plugin = OMSI2Plugin::GetInstance()) return plugin->GetPluginVersionW();
    const auto& v = BuildInfo::kVersion;
    return std::to_wstring(v[0]) + L"." + std::to_wstring(v[1]) + L"." + std::to_wstring(v[2]) +
           L"." + std::to_wstring(v[3]);
}

}  // namespace

Radio::Radio() : Radio(&CreateRadioModes) {}

Radio::Radio(const ModeFactory& createModes) {
    // thisInstance is set only after the modes are set up, so an exception thrown before then
    // leaves no radio registered.
    if (thisInstance) throw std::runtime_error("Another instance of class Radio is not allowed!");
    volumeClock.SetTickPoint(volumeScreenTime);

    // A failed backend is recorded, not thrown, and from then on every tick shows BACKEND ERROR.
    backendFailed = !Generic::CreateOrRecreateBackend();
    Log() << (backendFailed ? L"Backend create failed" : L"Backend created");

    if (createModes) {
        for (RazorOraeClass* mode : createModes()) modeManager.AddMode(mode);
    }
    // Every mode gets its startup call before the startup mode is chosen.
    modeManager.DoOnPluginStartupAllModes();
    modeManager.InitStartupMode();

    thisInstance = this;
    // Item 0 must stay VERSION INFO, because Enter in the radio menu checks for index 0.
    radioMenu.AddItem(L"VERSION INFO");
    versionMenu.AddItem(L"WAVORY FOR OMSI 2");
    versionMenu.AddItem(L"VERSION: " + PluginVersion());
    versionMenu.AddItem(L"BACKEND VER.:" + Generic::backendVersion);
    versionMenu.AddItem(L"LIBVLC VER.: " + Generic::libVLCVersion);
    versionMenu.AddItem(L"PRESS CANCEL TO QUIT");
}

Radio::~Radio() {
    if (thisInstance == this) thisInstance = nullptr;
}

KeyInputSource* Radio::GetInputSource(int index) {
    if (index < 0 || index > 1) return nullptr;
    return &inputSources[index];
}

KeyInputSource* Radio::SelectInputSource() {
    // Source 0 wins when both are pending, and the other stays pending, so NextTickDelayMs runs
    // the next tick at once.
    for (KeyInputSource& source : inputSources) {
        if (source.IsKeyEventRandomChanged()) return &source;
    }
    return nullptr;
}

void Radio::SetStatus(std::uint32_t newStatus) {
    // Example: SetStatus(4) leaves the status unchanged.
    if (newStatus <= Volume) status = static_cast<RadioStatus>(newStatus);
}

void Radio::SetOnKeyArrived(std::function<void()> handler) {
    onKeyArrived = std::move(handler);
    // Both existing sources get a copy of the same handler.
    for (KeyInputSource& source : inputSources) source.SetOnPress(onKeyArrived);
}

bool Radio::LatchMediaKey() {
    const bool pressed = (platform::GetAsyncKeyState(platform::VK_MEDIA_PLAY_PAUSE) & 1) != 0;
    // Only the call that first sees a press while none is latched reports it. The latch holds
    // until DoMediaKey clears it, so repeated polls raise onKeyArrived once.
    const bool fresh = pressed && !mediaKeyLatched;
    mediaKeyLatched = mediaKeyLatched || pressed;
    return fresh;
}

bool Radio::PollMediaKey() {
    if (LatchMediaKey() && onKeyArrived) onKeyArrived();
    return mediaKeyLatched;
}

int Radio::NextTickDelayMs() const {
    // Example: with no key or press waiting, a pending player request gives 10 ms and otherwise
    // 100 ms.
    if (keyTaken || mediaKeyLatched) return 0;
    for (const KeyInputSource& source : inputSources) {
        if (source.IsKeyEventRandomChanged()) return 0;
    }
    if (!backendFailed && Generic::process && Generic::process->IsRequestPending())
        return kRequestPollMs;
    return kTickMs;
}

void Radio::TimerTick() {
    // Reset first, so only this tick's key makes the next tick run at once.
    keyTaken = false;
    // Every mode, current or not, gets its background tick, even with a failed backend.
    modeManager.EnumModes(
        [](RazorOraeClass* each, void*) {
            each->OnBackgroundTick();
            return false;
        },
        nullptr);
    // With a failed backend, the state read, keys, mode drawing and crash check are all skipped,
    // so no restart is tried again.
    if (backendFailed) {
        playerState = PlayerState::Unknown;
        DoRadioLogic();
        return;
    }
    // One round trip for what the tick asks; the mode's own queries answer from it until it
    // sends the player a command.
    playerState = Generic::process && Generic::process->Refresh() ? Generic::process->GetState()
                                                                  : PlayerState::Unknown;
    RazorOraeClass* mode = modeManager.GetCurrentMode();
    if (mode) mode->OnTimerTick();
    DoKeyboardLogic();
    mode = modeManager.GetCurrentMode();  // a key may have switched it
    if (mode) {
        // The mode draws before DoRadioLogic, so the no-audio, volume and menu texts written
        // afterwards cover its rows.
        mode->DoLCDOutput(lcd);
    } else {
        lcd.ClearAllRows();  // no mode writes the rows, so the last overlay would stay
    }
    DoRadioLogic();
    if (Generic::process) Generic::process->Forget();
    DoCheckForBackendCrash();
}

void Radio::DoKeyboardLogic() {
    KeyInputSource* source = SelectInputSource();
    if (!source) return;
    KeyCode key = source->GetKeyPressed();
    Log() << L"Key no. " << Generic::KeyStr(key) << L" (" << key << L")";
    // Marking the press handled before acting stops it being taken again, and keyTaken makes the
    // next tick run at once.
    source->SyncKeyEventRandom();
    keyTaken = true;

    // OnKeyAfter runs when the core took the key or the mode did not consume it.
    if (!OnKeyBefore(key)) {
        RazorOraeClass* mode = modeManager.GetCurrentMode();
        if (mode && mode->HandleKeyAndInput(key)) return;
    }
    OnKeyAfter(key);
}

bool Radio::OnKeyBefore(KeyCode key) {
    switch (key) {
        case Key::Enter:
            if (status == RadioMenu) {
                // Enter on any other menu item is taken and does nothing.
                if (radioMenu.GetCurrentIndex() == 0) status = VersionInfo;
                return true;
            }
            if (status == VersionInfo) {
                versionMenu.MoveNext();
                return true;
            }
            return false;
        case Key::Cancel:
            if (status == RadioMenu) {
                // Leaving the menu releases the cancel lock that F2 set.
                Generic::TELVA_cancel_lock = false;
                status = Normal;
                return true;
            }
            if (status == VersionInfo) {
                status = RadioMenu;
                return true;
            }
            return false;
        case Key::F2:
            if (status == RadioMenu) {
                radioMenu.MoveNext();
            } else {
                // The mode is told before the menu covers the display.
                if (RazorOraeClass* mode = modeManager.GetCurrentMode()) mode->OnRadioMenu();
                status = RadioMenu;
                Generic::TELVA_cancel_lock = true;
            }
            return true;
        default:
            return false;
    }
}

void Radio::OnKeyAfter(KeyCode key) {
    switch (key) {
        case Key::Num2:
            // Requests are separate bits, so an up and a down before one tick are both applied, up
            // first.
            volumeRequest |= kVolumeUpRequest;
            break;
        case Key::Num8:
            volumeRequest |= kVolumeDownRequest;
            break;
        case Key::F3_SRC:
            // Switching modes drops any menu or volume overlay.
            status = Normal;
            modeManager.SwitchToNextMode();
            break;
        default:
            break;
    }
}

void Radio::DoRadioLogic() {
    if (backendFailed) {
        lcd.ClearAllRows();
        lcd.AccessRow(1) << L"BACKEND ERROR";
        return;
    }
    DoMediaKey();
    DoVolume();
    // Each volume press restarts the clock, so the volume screen ends 5 s after the last press.
    if (volumeClock.Tick() && status == Volume) status = Normal;
    DoGamePause();
    DoAudioOutputCheck();
    DoOverlay();
    DoPanelLights();
}

void Radio::DoMediaKey() {
    // Asked every tick, so a press made while the key is disabled is not acted on later.
    LatchMediaKey();
    const bool pressed = mediaKeyLatched;
    // The latch is cleared every tick, even when the key is disabled.
    mediaKeyLatched = false;
    if (!pressed || !Settings::enablePlayPauseKey) return;
    Log() << L"Play/pause key pressed";
    keyTaken = true;  // what the mode makes of it goes out in the next tick, at once
    if (RazorOraeClass* mode = modeManager.GetCurrentMode()) mode->OnPlayPauseKey();
}

void Radio::DoVolume() {
    if (!Generic::process) return;
    if (volumeRequest & kVolumeUpRequest) {
        Generic::process->IncrementVolume();
        volumeRequest &= ~kVolumeUpRequest;
        status = Volume;
        volumeClock.Start();
    }
    if (volumeRequest & kVolumeDownRequest) {
        Generic::process->DecrementVolume();
        volumeRequest &= ~kVolumeDownRequest;
        status = Volume;
        volumeClock.Start();
    }
}

void Radio::DoGamePause() {
    // lastGamePause follows every change even with the setting off, so a change made then is never
    // replayed.
    if (gamePause == lastGamePause) return;
    Log() << L"Pause state changed...";
    if (Settings::pauseOnGamePause) {
        if (RazorOraeClass* mode = modeManager.GetCurrentMode()) mode->OnGamePause(gamePause);
    }
    lastGamePause = gamePause;
}

// A player without an audio output stops what it was asked to play and reports a failure: the
// driver is told why, not shown an error of the medium, and the log says it once until
// something plays again.
void Radio::DoAudioOutputCheck() {
    constexpr float kHeardAfterSec = 2.0f;  // what plays this long is heard
    // Both flags are edges: they are true only on the tick the state first becomes Error or
    // Playing.
    const bool newFailure =
        playerState == PlayerState::Error && previousPlayerState != PlayerState::Error;
    const bool startedPlaying =
        playerState == PlayerState::Playing && previousPlayerState != PlayerState::Playing;
    previousPlayerState = playerState;
    if (newFailure && Generic::process && Generic::process->IsAudioFailed()) {
        // Logged only on the first failure of a missing-output period.
        if (!audioMissing) Log() << L"No audio output: no sound server or audio device can be used";
        audioMissing = true;
    }
    if (!audioMissing) return;
    if (startedPlaying) {
        // Any stop restarts the measurement at the next start, so the output counts as working
        // only after 2 s of unbroken playback.
        audioWorkingTimer.SetTickPoint(kHeardAfterSec);
        audioWorkingTimer.Start();
    }
    if (playerState == PlayerState::Playing && audioWorkingTimer.Tick()) {
        Log() << L"Audio output works again";
        audioMissing = false;
        return;
    }
    // Row 1 is overwritten after the mode drew, and a menu overlay drawn next clears it again.
    lcd.ClearRow(1);
    lcd.AccessRow(1) << L"NO AUDIO OUTPUT";
}

void Radio::DoOverlay() {
    switch (status) {
        case RadioMenu:
            lcd.ClearAllRows();
            lcd.AccessRow(0) << L"RADIO MENU";
            // Items are numbered from 1, so index 0 shows as "1. VERSION INFO".
            lcd.AccessRow(1) << radioMenu.GetCurrentIndex() + 1 << L". "
                             << radioMenu.GetCurrentString();
            break;
        case VersionInfo:
            lcd.ClearAllRows();
            lcd.AccessRow(0) << L"VERSION INFO";
            lcd.AccessRow(1) << versionMenu.GetCurrentString();
            break;
        case Volume: {
            int volume = Generic::process ? Generic::process->GetVolume() : -1;
            // Only row 0 is replaced, so the mode's row 1 stays visible beside the volume.
            lcd.ClearRow(0);
            // Example: volume 40 with step 5 shows "VOLUME  8", padded to two digits.
            lcd.AccessRow(0) << L"VOLUME " << std::setw(2) << std::setfill(L' ')
                             << volume / Settings::GetVolumeStep();
            break;
        }
        case Normal:
            break;
    }
}

void Radio::DoPanelLights() {
    if (!panelLights) return;
    // Runs only here, so without a panel playback does not refresh the streams.
    DoTrackInfoOnPlay();
    const TrackInfo* track =
        IsPlaying() && Generic::process ? CurrentAudioTrack(Generic::process->GetTrack()) : nullptr;
    panelLights->SetLED(0, IsPlaying());
    // Two channels light stereo, more than two light multi-channel, and one lights neither.
    panelLights->SetLED(1, track && track->channelsOrWidth == 2);
    panelLights->SetLED(2, track && track->channelsOrWidth > 2);
    RazorOraeClass* mode = modeManager.GetCurrentMode();
    panelLights->SetModeName(mode ? mode->GetName() : std::wstring());
}

void Radio::DoTrackInfoOnPlay() {
    constexpr int kSecondRefreshTick = 10;  // a second in: the decoder has seen the stream
    if (!IsPlaying()) {
        playingTicks = 0;
        return;
    }
    // Streams are refreshed on the first playing tick and on the tenth after it. The counter then
    // stops at 11, so there is no further refresh until playback stops.
    if (playingTicks == 0 || playingTicks == kSecondRefreshTick) UpdateTrackInfo();
    if (playingTicks <= kSecondRefreshTick) ++playingTicks;
}

void Radio::DoCheckForBackendCrash() {
    // A missing process counts as a crash too.
    if (Generic::process && Generic::process->ReadAvailable()) return;
    Log() << L"backend player crashed";
    DoRestartBackend();
}

void Radio::DoRestartBackend() {
    RazorOraeClass* mode = modeManager.GetCurrentMode();
    // The current mode is left before the player is recreated and selected again afterwards, even
    // if recreation failed.
    if (mode) mode->OnChangeMode();
    backendFailed = !Generic::CreateOrRecreateBackend();
    if (mode) mode->OnSelectMode();
}

const TrackInfo* Radio::CurrentAudioTrack(int track) {
    // Any index outside the list, including a negative one, gives null, and so does a stream that
    // is not audio.
    if (track < 0 || track >= static_cast<int>(trackInfo.size())) return nullptr;
    const TrackInfo& info = trackInfo[track];
    return info.type == TrackType::Audio ? &info : nullptr;
}

bool Radio::IsStereo() {
    const TrackInfo* track =
        Generic::process ? CurrentAudioTrack(Generic::process->GetTrack()) : nullptr;
    return track && track->channelsOrWidth == 2;
}

bool Radio::IsMultiChannel() {
    const TrackInfo* track =
        Generic::process ? CurrentAudioTrack(Generic::process->GetTrack()) : nullptr;
    return track && track->channelsOrWidth > 2;
}

void Radio::UpdateTrackInfo() {
    trackInfo.clear();  // a reply of no streams keeps the old list in the client
    if (Generic::process) Generic::process->GetMediaTrackParams(trackInfo);
}

void Radio::StartOMSIRadioStation() { modeManager.StartOMSIRadioStation(); }
