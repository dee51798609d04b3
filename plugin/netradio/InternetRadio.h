// The internet radio: a numbered station list kept in "radiostations.m3u", station 0 the
// simulator's own radio link, the stream's texts on the display, intro scan and random choice,
// downloads of new stations from the station directories, and a stream that drops is
// reconnected with back-off. Keys, callbacks and worker threads only raise bits in
// `pendingActions`; the timer tick works them off in a fixed order.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/PlayerState.h"
#include "media/Playlist.h"
#include "netradio/InternetRadioScreen.h"
#include "netradio/StationIntro.h"
#include "netradio/StationListFile.h"
#include "netradio/StreamReconnect.h"
#include "radio/ClockWrapper.h"
#include "radio/RazorOraeClass.h"
#include "radio/SimpleMenu.h"
#include "radio/TextScroller.h"

class StationDownload;
class StationZeroResolver;
class libVLCProcess;

class InternetRadio : public RazorOraeClass {
public:
    using DisplayMode = InternetRadioScreen;

    enum PendingAction : std::uint32_t {
        LoadStation = 0x001,
        AwaitParse = 0x002,
        StartPlay = 0x004,
        StopPlay = 0x008,
        TogglePause = 0x010,
        DeleteCurrent = 0x080,
        DownloadDone = 0x100,
    };

    InternetRadio();
    // Saves the station list; stops a station 0 search that still runs.
    ~InternetRadio() override;

    void OnTimerTick() override;
    // Takes the outcome of station 0's search also while another mode is current.
    void OnBackgroundTick() override;
    void DoLCDOutput(LCD& lcd) override;
    bool OnKey(KeyCode key) override;
    void OnPluginStartup() override;
    void OnGamePause(bool paused) override;
    void OnPlayPauseKey() override;
    void OnChangeMode() override;
    void OnSelectMode() override;
    void OnInputNext() override;
    void OnInputDone(InputResult& result) override;
    void OnInputAbort() override;
    void OnRadioMenu() override;

    void DoLoadRadioPlst();
    void SwitchStation(int target, bool keepInRange, bool direct);
    bool HasOMSIRadioStation() const override { return true; }
    void SwitchToOMSIRadioStation() override;
    // Starts the search for station 0's stream when the simulator's link has changed.
    void RefreshOMSIRadioStation();

    // Raised by other threads too (the download thread's DownloadDone).
    void RaiseActions(std::uint32_t bits) { pendingActions.fetch_or(bits); }

    // State as the display and the tests see it.
    DisplayMode GetDisplayMode() const { return displayMode; }
    int GetCurrentStation() const { return currentStation; }
    int GetPreviousStation() const { return previousStation; }
    std::size_t GetStationCount();
    std::wstring GetStationName() const { return stationName; }
    bool IsIntroActive() const { return intro.IsActive(); }
    bool IsRandomActive() const { return randomActive; }
    bool IsNotResponding() const { return notResponding; }
    bool IsReconnecting() const { return reconnect.IsReconnecting(); }
    bool IsSearchingStationZero() const;

private:
    bool Has(std::uint32_t bit) const { return (pendingActions.load() & bit) != 0; }
    void Clear(std::uint32_t bits) { pendingActions.fetch_and(~bits); }
    int StationCount();

    // The steps of the tick, in their order.
    void DoStationZeroOutcome();
    void DoDeleteCurrent();
    void DoLoadStation(libVLCProcess* player);
    void DoAwaitParse(libVLCProcess& player);
    void DoStartPlay(libVLCProcess& player);
    void DoTogglePause(PlayerState state);
    void DoResponseTimeout();
    void DoPlayingConfirmed(PlayerState state);
    void DoReconnect(PlayerState state);
    void DoStreamInfo(libVLCProcess& player);
    void DoIntro();
    void DoDownloadDone();
    void DoMessageTimeouts();
    void DoWatchListFile();

    // Points `currentStation` at the entry with this address again after the list changed
    // under it; when the entry is gone the number stays in range and the station is loaded.
    void KeepCurrentStation(const std::wstring& address);
    std::wstring CurrentStationAddress();
    // The stream's title becomes the station's name once the stream has played.
    void TakeStationNameFromStream();

    // The address of the current station, or empty when it has none to load.
    std::wstring CurrentAddress();
    void LoadAddress(libVLCProcess& player, const std::wstring& address);
    // A pause or `5` ends the trying: no attempt that is waiting or under way plays.
    void CancelReconnect();
    void SaveStations();

    // The keys of each screen, after the keys that mean the same on all of them.
    bool OnScreenKey(KeyCode key);
    bool StepStation(KeyCode key);
    bool OnStationKey(KeyCode key);
    bool OnOptionsKey(KeyCode key);
    bool OnMenuKey(KeyCode key);
    bool OnSelectKey(KeyCode key);
    bool OnDownloadNoticeKey(KeyCode key);
    bool OnMenuEnter();
    bool OnOptionsEnter();
    void StartEntry();
    void ShowOptions();
    void ShowMenu();
    void ShowNormal();
    // A screen the download part chose.
    void Show(DisplayMode screen);
    void CopyToClipboard(const std::wstring& text, const wchar_t* copied);
    // A short message on row 0 of the station display for a few seconds.
    void ShowNotice(const std::wstring& text);
    bool NoticeShown() const;
    std::wstring StationLine() const;
    std::wstring MediaText(std::size_t index) const;

    DisplayMode displayMode = DisplayMode::Normal;
    std::mutex stationsLock;  // guards `stations`: the download thread merges into it
    Playlist stations;
    StationListFile listFile;
    ClockWrapper listCheckTimer{2.0f};
    std::atomic<std::uint32_t> pendingActions{0};
    int currentStation = 0;
    int previousStation = 0;
    bool startRequested = false;
    std::vector<std::string> mediaInfo;
    bool streamLoaded = false;  // the player holds the current station's stream
    bool awaitingResponse = false;
    bool notResponding = false;
    ClockWrapper responseTimer{5.0f};
    ClockWrapper optionsTimer{4.0f};
    StationIntro intro;
    bool randomActive = false;
    int lastStep = 0;
    TextScroller scroller;
    SimpleMenu mainMenu;
    SimpleMenu optionsMenu;
    std::wstring stationName;
    std::unique_ptr<StationDownload> download;
    std::wstring notice;
    std::int64_t noticeEndMs = 0;

    // Station 0's search runs off the tick's thread; the tick takes its outcome.
    std::unique_ptr<StationZeroResolver> stationZero;
    // A skip over station 0 (no address) happened since the last switch: no second one.
    bool stationZeroSkipped = false;

    StreamReconnect reconnect;
};
