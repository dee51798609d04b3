// The CD changer: plays the configured virtual discs with next/previous track, typed track,
// time and disc numbers, seeking, pause, repeat, random and intro scan, a small menu and a
// rotating display of the track's tags. Actions set bits in `events`; each timer tick works
// them off in a fixed order.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/PlayerState.h"
#include "media/CD.h"
#include "media/CDCEntry.h"
#include "media/CDCPlayOptions.h"
#include "media/CDCPlaylistLoaderThread.h"
#include "media/MediaWatcher.h"
#include "media/Playlist.h"
#include "media/TrackInfoRotation.h"
#include "media/TrackSeek.h"
#include "radio/ClockWrapper.h"
#include "radio/RazorOraeClass.h"

class libVLCProcess;

class CDC : public RazorOraeClass, public CDCEventSink {
public:
    enum Event : std::uint32_t {
        LoadDisc = 0x0001,
        StartTrack = 0x0002,
        WaitParse = 0x0004,
        Play = 0x0008,
        Pause = 0x0020,
        Seek = 0x0040,
        NextInfo = 0x0080,
        ShowInfo = 0x0100,
        GetInfo = 0x0200,
        Eject = 0x0400,
        LoadFinished = 0x0800,
        StartSeeking = 0x1000,
        EndSeek = 0x2000,
    };

    CDC();
    // Stops a disc load that still runs and waits for it before the lists go.
    ~CDC() override;

    void OnTimerTick() override;
    void DoLCDOutput(LCD& lcd) override;
    bool OnKey(KeyCode key) override;
    void OnPluginStartup() override {}
    void OnGamePause(bool paused) override;
    void OnPlayPauseKey() override;
    void OnChangeMode() override;
    void OnSelectMode() override;
    void OnInputNext() override;
    void OnInputDone(InputResult& result) override;
    void OnInputAbort() override;

    bool SwitchCD(int number);
    bool SwitchTrack(int track, bool allowDiscChange);
    void SwitchPrevTrack();
    void RestorePlayInfo();
    void OnMediaInsert(wchar_t driveLetter);
    void OnMediaRemove(wchar_t driveLetter);

    void RaiseEvents(std::uint32_t bits) override { events.fetch_or(bits); }

    // State as the display and the tests see it.
    int GetDiscNumber() const { return discNumber; }
    int GetTrackNumber() const { return trackNumber; }
    std::size_t GetTrackCount() const { return playlist.Count(); }
    const Playlist& GetPlaylist() const { return playlist; }
    std::uint32_t GetEvents() const { return events.load(); }
    int GetRepeatMode() const { return options.GetRepeat(); }
    bool IsRandom() const { return options.IsRandom(); }
    bool IsIntro() const { return options.IsIntro(); }
    bool IsSeeking() const { return seek.IsWinding(); }
    // A load counts until its result is taken, which is held until "LOADING" could be read.
    bool IsLoading() const { return loader->IsAlive() || Has(LoadFinished); }
    bool IsEmptyDisc() const { return emptyDisc; }
    bool IsTrayOpen() const { return trayOpen; }
    bool IsMenuShown() const { return options.IsShown(); }
    int GetInputKind() const { return entry.GetKind(); }
    int GetTimeMs() const { return timeMs; }
    const std::wstring& GetInfoText() const { return trackInfo.GetText(); }
    MediaWatcher& GetMediaWatcher() { return mediaWatcher; }

private:
    bool Has(std::uint32_t bit) const { return (events.load() & bit) != 0; }
    void Set(std::uint32_t bits) { events.fetch_or(bits); }
    void Clear(std::uint32_t bits) { events.fetch_and(~bits); }
    int DiscCount() const;

    // The steps of the tick, in their order.
    void DoLoadDisc(libVLCProcess& player);
    void DoEject(libVLCProcess& player);
    void DoLoadFinished();
    bool LoadingShownLongEnough() const;
    void DoStartTrack(libVLCProcess& player);
    void DoWaitParse(libVLCProcess& player);
    void DoPlayPauseSeekEvents(libVLCProcess& player, PlayerState state);
    void ClearTrackInfo();
    void DoGetInfo(libVLCProcess& player);
    void DoNextInfo();
    void DoShowInfo();
    void DoTime(libVLCProcess& player);
    void DoPlayerState(libVLCProcess& player, PlayerState state);
    void DoSeeking(libVLCProcess& player);
    void DoEndOfTrack(libVLCProcess& player);
    void DoScroller();
    void DoMenuTimeout();

    bool OnMenuKey();
    void OnEnterKey();
    void OnSeekKey(bool backward);
    void HideMenu();
    void StartInput(CDCEntry::Kind kind);

    static void MediaInsertHandler(wchar_t driveLetter, void* userData);
    static void MediaRemoveHandler(wchar_t driveLetter, void* userData);

    std::unique_ptr<CDCPlaylistLoaderThread> loader;
    ClockWrapper blinkClock{1.0f};
    std::int64_t loadStartedMs = 0;
    CDCEntry entry;
    CDCPlayOptions options;
    std::atomic<std::uint32_t> events{0};
    bool errorShown = false;
    CD* currentCD = nullptr;
    std::uint8_t discNumber = 0;
    bool pauseBlink = false;
    int trackNumber = 1;
    std::uint16_t shownMinutes = 0, shownSeconds = 0;
    int timeMs = -1;
    int timeSec = 0;
    Playlist playlist;
    bool startAtLastTrack = false;
    bool emptyDisc = false;
    bool loadFailed = false;  // the last load could not judge the disc (no checking player)
    PlaylistItem* currentItem = nullptr;
    TrackInfoRotation trackInfo;
    // Where the changer was when another mode became current; it goes on there.
    struct SavedPlay {
        int disc = 0;
        int track = 0;
        int time = -1;
    } saved;
    int lastTime = -1;
    int trackLength = -1;
    bool showRemaining = false;
    bool trayOpen = false;
    bool trackLoaded = false;
    MediaWatcher mediaWatcher;
    TrackSeek seek;
    // The game is paused: a play asked for meanwhile (a disc or track that finished loading)
    // waits for the game to resume.
    bool pausedByGame = false;
    bool playHeld = false;
};
