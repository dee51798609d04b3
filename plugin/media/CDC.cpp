/*
 * Sets up the CD changer and handles its reactions to pause, mode changes and drive events. Each
 * reaction only raises event bits, and the timer tick works them off later. A media-watcher window
 * reports inserted and removed media to static handlers, which find the changer through the
 * watcher's user data. The disc loader runs on its own thread and is stopped and joined when the
 * changer is destroyed.
 */
#include "media/CDC.h"

#include <cwctype>

#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"

CDC::CDC() : RazorOraeClass(L"CD changer", false, false) {
    loader = std::make_unique<CDCPlaylistLoaderThread>(this);
    if (!mediaWatcher.Create(L"DummyMediaWatcher", 0, 0, 0, 0, 0, 0, 0))
        Log() << L"Media watcher window could not be created";
    mediaWatcher.SetUserData(this);
    mediaWatcher.SetMediaInsertEventHandler(&CDC::MediaInsertHandler);
    mediaWatcher.SetMediaRemoveEventHandler(&CDC::MediaRemoveHandler);
}

CDC::~CDC() {
    // The loader's thread reads the disc record and writes its own list; it must be over
    // before the mode and its lists go.
    loader->RequestStop();
    loader->Join();
}

int CDC::DiscCount() const {
    // At most 99 discs count; with 120 configured, 99 are used.
    return static_cast<int>(std::min<std::size_t>(Settings::CDs.size(), 99));
}

void CDC::OnGamePause(bool paused) {
    pausedByGame = paused;
    libVLCProcess* player = Generic::process;
    if (!player) return;
    PlayerState state = player->GetState();
    if (paused) {
        if (seek.IsWinding()) Set(EndSeek);
        // Pausing toggles; a track still opening is held at its play instead.
        if (state == PlayerState::Playing) Set(Pause);
    } else if (state == PlayerState::Paused || playHeld) {
        playHeld = false;
        Set(Play);
    }
}

void CDC::OnPlayPauseKey() { Set(Pause | EndSeek); }

void CDC::OnChangeMode() {
    // The position is saved so that RestorePlayInfo can continue from it when the changer is
    // selected again.
    saved = {discNumber, trackNumber, lastTime};
    if (Generic::process) Generic::process->Stop();
}

void CDC::OnSelectMode() { RestorePlayInfo(); }

void CDC::OnMediaInsert(wchar_t driveLetter) {
    if (!currentCD || !currentCD->IsCDDA()) return;
    // Drive letters compare case-insensitively, so 'd' matches a configured 'D'; events for other
    // drives, or while the current disc is not an audio CD, are ignored.
    if (std::towupper(currentCD->cddaDriveLetter) != std::towupper(driveLetter)) return;
    Log() << L"Disc inserted";
    Set(LoadDisc);
}

void CDC::OnMediaRemove(wchar_t driveLetter) {
    if (!currentCD || !currentCD->IsCDDA()) return;
    if (std::towupper(currentCD->cddaDriveLetter) != std::towupper(driveLetter)) return;
    Log() << L"Disc ejected. Waiting for another disc...";
    Set(Eject);
}

void CDC::MediaInsertHandler(wchar_t driveLetter, void* userData) {
    static_cast<CDC*>(userData)->OnMediaInsert(driveLetter);
}

void CDC::MediaRemoveHandler(wchar_t driveLetter, void* userData) {
    static_cast<CDC*>(userData)->OnMediaRemove(driveLetter);
}
