/*
 * Checks formatting and lookup helpers that need no player. CDCDisplay::StatusRow turns a
 * CDCStatus into the status row, and TrackInfoRotation::FindNextIndex picks the next track
 * property to show. ToAbsoluteURI turns a location into a URI, or into nothing when the location
 * is relative. Each test is a table of inputs with the exact output expected.
 */
#include <gtest/gtest.h>

#include "media/CDC.h"
#include "media/CDCDisplay.h"
#include "media/MediaURI.h"
#include "radio/TextHelpers.h"

namespace {

// Disc 1 with the given track, track count and shown time; every other field keeps its CDCStatus
// default.
CDCStatus Playing(int track, int count, int minutes, int seconds) {
    CDCStatus s;
    s.discNumber = 1;
    s.trackNumber = track;
    s.trackCount = count;
    s.shownMinutes = minutes;
    s.shownSeconds = seconds;
    return s;
}

// Rows are compared whole, so every column counts. Take "CD 1   3/ 12    3:05": it is the disc
// number after CD, the track and count right-aligned in three places around '/', then the time
// field. PAUSE, ERROR and the typed time replace only the time field. A typed time fills a
// "---:--" mask from the right, so "5" gives "---:-5" and "130" gives "--1:30". Seeking hides the
// pause blink, and loading, empty and tray rows drop the track fields.
TEST(CDCDisplayTest, StatusRowsToTheCharacter) {
    struct Case {
        const char* what;
        CDCStatus status;
        std::wstring row;
    };
    std::vector<Case> cases;
    cases.push_back({"elapsed", Playing(3, 12, 3, 5), L"CD 1   3/ 12    3:05"});
    CDCStatus remaining = Playing(3, 12, 1, 57);
    remaining.showRemaining = true;
    cases.push_back({"remaining", remaining, L"CD 1   3/ 12   -1:57"});
    CDCStatus paused = Playing(3, 12, 3, 5);
    paused.pauseBlink = true;
    cases.push_back({"paused", paused, L"CD 1   3/ 12   PAUSE"});
    CDCStatus seekingPaused = paused;
    seekingPaused.seeking = true;
    cases.push_back({"no pause while seeking", seekingPaused, L"CD 1   3/ 12    3:05"});
    CDCStatus error = Playing(3, 12, 0, 0);
    error.errorShown = true;
    cases.push_back({"error", error, L"CD 1   3/ 12   ERROR"});
    CDCStatus loading;
    loading.discNumber = 2;
    loading.loading = true;
    loading.loadCount = 17;
    cases.push_back({"loading", loading, L"CD 2 LOADING 17"});
    CDCStatus time = Playing(3, 12, 0, 0);
    time.timeEntry = true;
    time.typed = "130";
    cases.push_back({"time 1:30", time, L"CD 1   3/ 12  --1:30"});
    time.typed = "5";
    cases.push_back({"time 5", time, L"CD 1   3/ 12  ---:-5"});
    time.typed = "12345";
    cases.push_back({"time 123:45", time, L"CD 1   3/ 12  123:45"});
    CDCStatus disc = Playing(3, 12, 0, 7);
    disc.discEntry = true;
    disc.typed = "7";
    cases.push_back({"disc 7", disc, L"CD-7   3/ 12    0:07"});
    CDCStatus track = Playing(3, 12, 0, 7);
    track.trackEntry = true;
    track.typed = "4";
    cases.push_back({"track 4", track, L"CD 1 --4/ 12    0:07"});
    CDCStatus empty;
    empty.discNumber = 12;
    empty.emptyDisc = true;
    cases.push_back({"empty", empty, L"CD12 EMPTY"});
    CDCStatus tray;
    tray.discNumber = 4;
    tray.trayOpen = true;
    cases.push_back({"tray", tray, L"CD 4 TRAY OPEN"});
    for (const Case& c : cases) EXPECT_EQ(CDCDisplay::StatusRow(c.status), c.row) << c.what;
}

TEST(CDCDisplayTest, InfoSearchSkipsHiddenPropertiesAndStopsOnAllEmpty) {
    std::vector<std::string> values(26);
    // Every value is empty here, so the search must come back with -1 rather than go round for
    // ever.
    EXPECT_EQ(TrackInfoRotation::FindNextIndex(values, -1),
              -1);  // nothing to show: no endless search
    values[10] = "http://hidden.example/url";
    values[15] = "artwork";
    // Indexes 10 and 15 don't count as something to show, so filling only them still gives -1.
    EXPECT_EQ(TrackInfoRotation::FindNextIndex(values, -1), -1);
    values[0] = "Title";
    values[1] = "Artist";
    values[22] = "Actors";
    EXPECT_EQ(TrackInfoRotation::FindNextIndex(values, -1), 0);
    EXPECT_EQ(TrackInfoRotation::FindNextIndex(values, 0), 1);
    EXPECT_EQ(TrackInfoRotation::FindNextIndex(values, 1), 22);
    // After the last filled index, 22, the search wraps round to 0.
    EXPECT_EQ(TrackInfoRotation::FindNextIndex(values, 22), 0);
    std::vector<std::string> onlyTitle = {"Title"};
    EXPECT_EQ(TrackInfoRotation::FindNextIndex(onlyTitle, 0), 0);
    std::vector<std::string> shortList(11);  // index 10 skipped runs past the end
    shortList[9] = "setting";
    // From 9 the search skips 10 and passes the end of an 11-long list, then wraps back to 9
    // itself, the only filled index.
    EXPECT_EQ(TrackInfoRotation::FindNextIndex(shortList, 9), 9);
}

// A drive path gets three slashes and forward slashes, and a UNC path puts the server where the
// host goes. A web address gets its scheme and host lowercased and its dot segments removed.
// Relative and empty locations give nullopt.
TEST(MediaURITest, AbsoluteLocationsOnlyBecomeURIs) {
    struct Case {
        std::wstring location;
        std::optional<std::string> uri;
    };
    const Case cases[] = {
        {L"/music/a b/\u00e4.mp3", "file:///music/a%20b/%C3%A4.mp3"},
        {L"C:\\Music\\x y.mp3", "file:///C:/Music/x%20y.mp3"},
        {L"/m/05 \U0001F3B5.flac", "file:///m/05%20%F0%9F%8E%B5.flac"},
        {utf8_to_wstring("/m/caf\xE9.flac"), "file:///m/caf%E9.flac"},  // the name's own byte
        {L"\\\\server\\share\\a.mp3", "file://server/share/a.mp3"},
        {L"HTTP://Example.COM/a/../b.mp3", "http://example.com/b.mp3"},
        {L"cdda:///dev/sr0", "cdda:///dev/sr0"},
        {L"relative/a.mp3", std::nullopt},
        {L"a.mp3", std::nullopt},
        {L"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ToAbsoluteURI(c.location), c.uri);
}

}  // namespace
