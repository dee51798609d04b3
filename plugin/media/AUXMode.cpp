#include "media/AUXMode.h"

#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "platform/audio_sources.h"
#include "radio/RadioServices.h"
#include "radio/TextHelpers.h"

AUXMode::AUXMode() : RazorOraeClass(L"AUX", false, false) {}

bool AUXMode::CanSelect() { return Settings::auxEnable; }
bool AUXMode::IsHidden() { return !Settings::auxEnable; }

void AUXMode::OnTimerTick() {
    if (requests & kStart) DoStart();
    if (requests & kStop) DoStop();
    if (requests & kToggle) DoToggle();
}

void AUXMode::DoStart() {
    requests &= ~kStart;
    if (Settings::auxDevice.empty() || !Generic::process) return;
    // The platform names the capture input; the device's name travels as UTF-8.
    platform::CaptureMedia media = platform::CaptureMediaFor(wstring_to_utf8(Settings::auxDevice));
    Generic::process->SetPathOpt(media.options);
    Generic::process->LoadPath(media.location);
    if (RadioServices* radio = RadioServices::Active()) radio->UpdateTrackInfo();
    Generic::process->Play();
}

void AUXMode::DoStop() {
    requests &= ~kStop;
    if (Generic::process) Generic::process->Stop();
}

// A toggle stops a capture that plays (or is paused) and starts one that does not; the
// request it leaves is carried out on the next tick.
void AUXMode::DoToggle() {
    requests &= ~kToggle;
    PlayerState state = Generic::process ? Generic::process->GetState() : PlayerState::Unknown;
    requests |= (state == PlayerState::Playing || state == PlayerState::Paused) ? kStop : kStart;
}

void AUXMode::DoLCDOutput(LCD& lcd) {
    lcd.ClearAllRows();
    lcd.AccessRow(1) << L"AUX";
}

bool AUXMode::OnKey(KeyCode key) {
    if (key != Key::Num5) return false;
    requests |= kToggle;
    return true;
}

void AUXMode::OnGamePause(bool paused) { requests |= paused ? kStop : kStart; }
void AUXMode::OnPlayPauseKey() { requests |= kToggle; }

void AUXMode::OnChangeMode() {
    if (Generic::process) Generic::process->Stop();
}

void AUXMode::OnSelectMode() { requests |= kStart; }
