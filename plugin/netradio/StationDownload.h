// The internet radio's downloads from the station directories: the menus that choose a
// platform and a country, the download thread, and the report of its end. It says which
// screen comes next; the mode shows it.
#pragma once
#include <cstddef>
#include <functional>
#include <mutex>

#include "netradio/InternetRadioScreen.h"
#include "radio/ClockWrapper.h"
#include "radio/KeyInput.h"
#include "radio/LCD.h"
#include "radio/SimpleMenu.h"

class DownloadStationsThread;
class PlaylistDownloadPlatform;
class Playlist;

class StationDownload {
public:
    using Screen = InternetRadioScreen;

    // The thread merges into `stations` under `stationsLock` and calls `onDone` (on its own
    // thread) when it ends.
    StationDownload(Playlist& stations, std::mutex& stationsLock, std::function<void()> onDone);
    // Stops a download that still runs (at its next request) and waits for it, so that its
    // merge is in the list before the list is saved.
    ~StationDownload();
    StationDownload(const StationDownload&) = delete;
    StationDownload& operator=(const StationDownload&) = delete;

    bool IsRunning() const;
    // The platform menu, at its first item.
    Screen OpenPlatforms();
    // "DOWNLOAD IN PROGRESS" for a few seconds.
    Screen ShowBusy();
    // The menu a screen of the download shows; null for any other screen.
    SimpleMenu* MenuOf(Screen screen);
    // Enter or Cancel on a platform or country screen; the screen to show next.
    Screen OnKey(KeyCode key, Screen shown);
    // Takes the report of the download that ended and logs it.
    void TakeReport();
    // The report of the last download for a few seconds.
    Screen ShowReport();
    // True when the busy or report screen has been shown long enough.
    bool Expired(Screen shown);
    void Draw(LCD& lcd, Screen shown);

private:
    Screen OnPlatformChosen();
    // Hands the chosen platform to the download thread and starts it.
    Screen Start();

    DownloadStationsThread* thread = nullptr;
    PlaylistDownloadPlatform* selectedPlatform = nullptr;  // the mode's until the thread takes it
    SimpleMenu platformMenu;
    SimpleMenu countryMenu;
    ClockWrapper doneTimer{5.0f};
    ClockWrapper busyTimer{5.0f};
    // How the last download ended, for its display.
    bool failed = false;
    std::size_t added = 0;
};
