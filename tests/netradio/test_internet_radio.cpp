// The internet radio mode without a player: station switching, the list, the display, the
// menus and station 0's search, against stream servers on 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <thread>

#include "LoopbackServer.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "media/Utf8Text.h"
#include "netradio/InternetRadio.h"
#include "netradio/StationListFile.h"
#include "netradio/StationZero.h"
#include "netradio/platforms/DownloadStationsThread.h"
#include "platform/clipboard.h"
#include "platform/fs.h"
#include "radio/ClockWrapper.h"
#include "radio/LCD.h"
#include "radio/TextHelpers.h"

namespace fs = std::filesystem;
using loopback::Answer;
using loopback::Connection;
using loopback::Server;

namespace {

// Turns the narrow UTF-8 addresses the loopback servers hand out into the wide strings that the
// radio and Settings store, so the two can be compared directly.
std::wstring W(const std::string& text) { return DecodeUtf8Lenient(text); }

// Answers any request as an endless audio/mpeg stream, so a content-type test sees a radio stream.
// It writes a 4096-byte chunk every 10 ms until a write fails, which is when the client has gone;
// if even the header write fails it returns at once.
void EndlessAudio(Connection& c) {
    c.ReadRequest();
    if (!c.Write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n")) return;
    while (c.Write(std::string(4096, 'a'))) c.Pause(10);
}

// Each test runs in its own temporary directory, made current before any radio is built. The list
// path the tests write to lies under that directory, so every radio reads and saves its own copy.
// The log also goes there.
class InternetRadioTest : public ::testing::Test {
public:
    void SetUp() override {
        std::random_device random;
        // A random suffix keeps repeated or parallel runs from sharing a directory and reading
        // each other's list or log.
        root = fs::temp_directory_path() / ("wavory_netradio_" + std::to_string(random()));
        fs::create_directories(root / "plugins/wavory_files");
        previousDirectory = platform::GetCurrentDirectory();
        // If the directory change fails, the test stops here rather than letting the radio read
        // and write a list in the caller's directory.
        ASSERT_TRUE(platform::SetCurrentDirectory(root.string()));
        LoggerInitAt((root / "wavory.log").string());
        // Settings, station 0's link and the cancel lock are process-wide, so each is reset here.
        // Otherwise one test's saved station or open entry would leak into the next.
        Settings::ResetToInitialValues();
        Generic::intRadioZeroChannelLink.clear();
        Generic::TELVA_cancel_lock = false;
    }
    // The radio is destroyed first. Its destructor saves the list, as the deletion tests show, so
    // it must run while the directory still exists and is still current.
    void TearDown() override {
        radio.reset();
        Settings::ResetToInitialValues();
        Generic::intRadioZeroChannelLink.clear();
        platform::SetCurrentDirectory(previousDirectory);
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path ListFile() const { return root / "plugins/wavory_files/radiostations.m3u"; }

    // Writes an M3U header and then `count` entries titled "Station 1" to "Station N". No player
    // runs, so the addresses are never played. A count of 0 leaves a list with only the header.
    void WriteStations(int count) {
        std::ofstream file(ListFile(), std::ios::binary);
        file << "#EXTM3U\n";
        for (int i = 1; i <= count; ++i)
            file << "#EXTINF:-1,Station " << i << "\nhttp://127.0.0.1:9/s" << i << "\n";
    }

    // Start needs the list on disk before the radio exists, because OnPluginStartup loads it. The
    // single tick after OnSelectMode lets the radio act on what startup and mode selection queued.
    void Start(int stationCount) {
        WriteStations(stationCount);
        radio = std::make_unique<InternetRadio>();
        radio->OnPluginStartup();
        radio->OnSelectMode();
        Tick();
    }

    // One pass runs the background work and then the timer tick, the two entry points the radio is
    // driven through.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            radio->OnBackgroundTick();
            radio->OnTimerTick();
        }
    }
    // A key's effects are only checked after a tick, because some of them take effect through the
    // tick rather than in HandleKeyAndInput.
    void Press(KeyCode key) {
        radio->HandleKeyAndInput(key);
        Tick();
    }
    // Enter opens the number entry, each character becomes a digit key, and Enter confirms. This
    // relies on a digit's key code equalling its value. For example, "42" sends Enter, 4, 2,
    // Enter.
    void Type(const std::string& digits) {
        Press(Key::Enter);
        for (char digit : digits) Press(digit - '0');
        Press(Key::Enter);
    }
    // A fresh LCD is drawn on every call, so the row shows the state at that moment. A message
    // that timed out disappears without a tick, as the typed-number test relies on.
    std::wstring Row(int row) {
        LCD lcd;
        radio->DoLCDOutput(lcd);
        return lcd.GetRowText(row);
    }
    std::string LogText() const {
        std::ifstream file(root / "wavory.log", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // The search resumes one character after each hit, so overlapping hits count: "aa" occurs 3
    // times in "aaaa".
    static std::size_t Count(const std::string& text, const std::string& part) {
        std::size_t count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // Polls every 20 ms for up to 20 s and returns false if the search is still running by then.
    // The closing tick lets the radio take in the finished search's outcome before the caller
    // checks Settings.
    bool WaitForSearch() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (radio->IsSearchingStationZero()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Tick();
        return true;
    }

    // Removed in TearDown; previousDirectory is restored before the removal, so the directory is
    // not current when it is deleted.
    fs::path root;
    std::string previousDirectory;
    std::unique_ptr<InternetRadio> radio;
};

}  // namespace

// Stepping past the last station lands on station 0 and stepping back from 0 lands on the last.
// With an empty list both steps stay on 0. A typed number from 0 to the count is taken; one beyond
// the count leaves the station as it was. Num3 swaps with the station before, so pressing it twice
// returns to the typed one.
TEST_F(InternetRadioTest, StepsWrapTypedNumbersStayInRangeAndNum3GoesBack) {
    struct Case {
        int stations;
        int from;
        std::function<void(InternetRadioTest&)> act;
        int expected;
    };
    const Case cases[] = {
        {5, 5, [](auto& t) { t.Press(Key::Num6); }, 0},
        {5, 0, [](auto& t) { t.Press(Key::Num4); }, 5},
        {5, 2, [](auto& t) { t.Press(Key::Num6); }, 3},
        {0, 0, [](auto& t) { t.Press(Key::Num6); }, 0},
        {0, 0, [](auto& t) { t.Press(Key::Num4); }, 0},
        {5, 3, [](auto& t) { t.Type("0"); }, 0},
        {5, 3, [](auto& t) { t.Type("5"); }, 5},
        {5, 3, [](auto& t) { t.Type("6"); }, 3},
        {5, 3, [](auto& t) { t.Type("999"); }, 3},
        {5, 1,
         [](auto& t) {
             t.Type("4");
             t.Press(Key::Num3);
         },
         1},
        {5, 1,
         [](auto& t) {
             t.Type("4");
             t.Press(Key::Num3);
             t.Press(Key::Num3);
         },
         4},
    };
    for (const auto& test : cases) {
        // Station 0 gets an address so that a step can stop on it. Without one, a step passes over
        // it, as the step-over test shows.
        Settings::intRadioZeroChannelExtractedLink = L"http://127.0.0.1:9/zero";
        Settings::intRadioLatestStationNo = static_cast<unsigned>(test.from);
        Start(test.stations);
        ASSERT_EQ(radio->GetCurrentStation(), test.from);
        test.act(*this);
        // The streamed values name the failing case, since every case shares the same assertion.
        EXPECT_EQ(radio->GetCurrentStation(), test.expected)
            << test.stations << " stations, from " << test.from;
        // The cancel lock is held only while an entry or menu is open (see the station-line test),
        // so every case must end with the entry closed.
        EXPECT_FALSE(Generic::TELVA_cancel_lock);
        // Each case builds a fresh radio from its own list and start station.
        radio.reset();
    }
}

// The saved station is taken only when the list reaches it: 4 of 4 is kept, while 5 of 4 falls
// back to station 0.
TEST_F(InternetRadioTest, StartsOnTheLastStationOnlyWhenItExists) {
    Settings::intRadioLatestStationNo = 4;
    Start(4);
    EXPECT_EQ(radio->GetCurrentStation(), 4);
    radio.reset();
    Settings::intRadioLatestStationNo = 5;
    Start(4);
    EXPECT_EQ(radio->GetCurrentStation(), 0);
}

TEST_F(InternetRadioTest, RandomPicksBelowTheLastStationButNotForDirectChoices) {
    Settings::intRadioZeroChannelExtractedLink = L"http://127.0.0.1:9/zero";
    Start(5);
    // Num1 opens the options on INTRO, the second Num1 moves to RANDOM, and Enter switches it on.
    Press(Key::Num1);  // options: INTRO
    Press(Key::Num1);  // RANDOM
    Press(Key::Enter);
    EXPECT_EQ(Row(0), L"RANDOM ON");
    ASSERT_TRUE(radio->IsRandomActive());
    Press(Key::Cancel);
    std::set<int> seen;
    // Two hundred alternating steps under RANDOM reach exactly stations 0 to 4. Station 5, the
    // last one, is never drawn, while station 0 is.
    for (int i = 0; i < 200; ++i) {
        Press(i % 2 ? Key::Num6 : Key::Num4);
        seen.insert(radio->GetCurrentStation());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    // A typed number is a direct choice, so RANDOM does not replace it.
    Type("5");
    EXPECT_EQ(radio->GetCurrentStation(), 5);
    // Read before Num3, which must go back to the station chosen before the typed one.
    const int before = radio->GetPreviousStation();
    Press(Key::Num3);
    EXPECT_EQ(radio->GetCurrentStation(), before);
}

TEST_F(InternetRadioTest, RandomChoicesComeFromTheOneUniformGenerator) {
    // Beyond 32767 stations too; the same seed makes the same choices.
    constexpr int kStations = 40000;
    Start(kStations);
    Press(Key::Num1);
    Press(Key::Num1);
    Press(Key::Enter);
    ASSERT_TRUE(radio->IsRandomActive());
    Press(Key::Cancel);
    // Reseeding the shared generator and then making 200 steps through SwitchStation must repeat
    // exactly the same choices for the same seed.
    auto draw = [&](std::uint32_t seed) {
        Generic::SeedRandom(seed);
        std::vector<int> chosen;
        for (int i = 0; i < 200; ++i) {
            radio->SwitchStation(radio->GetCurrentStation() + 1, false, false);
            chosen.push_back(radio->GetCurrentStation());
        }
        return chosen;
    };
    const std::vector<int> first = draw(11);
    EXPECT_EQ(draw(11), first);
    // Stations 32768 to 39999 are 7232 of the 40000 that can be drawn, about 18%, so around 36 of
    // the 200 draws are expected above 32767. The bound of 10 leaves a wide margin.
    const auto high = std::count_if(first.begin(), first.end(), [](int s) { return s > 32767; });
    EXPECT_GT(high, 10) << "stations above 32767 are chosen about 18 times in 100";
    // The last station, 40000, is never drawn, just as in the five-station test.
    EXPECT_LT(*std::max_element(first.begin(), first.end()), kStations);
}

TEST_F(InternetRadioTest, EnterOnAnEmptyEntryClosesItAndCancelAlwaysLeavesOne) {
    Settings::intRadioLatestStationNo = 2;
    Start(5);
    Press(Key::Enter);
    // While the entry is open with nothing typed, the number shows as dashes and the name stays.
    EXPECT_EQ(Row(1), L"P--- Station 2");
    Press(Key::Enter);  // nothing typed: the entry closes
    EXPECT_EQ(Row(1), L"P002 Station 2");
    EXPECT_FALSE(Generic::TELVA_cancel_lock);
    Press(Key::Num4);  // a key of the station display again, not a digit of an entry
    EXPECT_EQ(radio->GetCurrentStation(), 1);
    Press(Key::F1);
    EXPECT_EQ(Row(0), L"INT. RADIO MENU");
    Press(Key::Cancel);

    // Cancel drops the typed 3 instead of switching, and releases the lock.
    Press(Key::Enter);
    Press(Key::Num3);
    Press(Key::Cancel);
    EXPECT_EQ(Row(1), L"P001 Station 1");
    EXPECT_EQ(radio->GetCurrentStation(), 1);
    EXPECT_FALSE(Generic::TELVA_cancel_lock);
}

TEST_F(InternetRadioTest, TypedNumberBeyondTheListIsToldOnTheDisplay) {
    // Static so that the captureless lambda handed to SetTimeSource can read the clock and the
    // test can move it.
    static std::int64_t now = 1000000;
    ClockWrapper::SetTimeSource([] { return now; });
    Settings::intRadioLatestStationNo = 3;
    Start(5);
    Type("42");
    EXPECT_EQ(radio->GetCurrentStation(), 3);
    EXPECT_EQ(Row(0), L"NO STATION 42");
    EXPECT_EQ(Row(1), L"P003 Station 3");
    EXPECT_FALSE(Generic::TELVA_cancel_lock);
    // Advancing the clock alone clears the message, because Row draws afresh and no tick is
    // needed.
    now += 3500;
    EXPECT_EQ(Row(0), L"") << "the message goes after a few seconds";
    Type("5");
    EXPECT_EQ(radio->GetCurrentStation(), 5);
    EXPECT_EQ(Row(0), L"");
    // Restores the normal clock so later tests do not read this frozen time.
    ClockWrapper::SetTimeSource(nullptr);
}

TEST_F(InternetRadioTest, CopyIsConfirmedOnTheDisplay) {
    Settings::intRadioLatestStationNo = 2;
    Start(3);
    // Opens the menu and steps forward up to five times until the item shows, so the helper works
    // from wherever the menu was left open.
    auto choose = [&](const std::wstring& item) {
        Press(Key::F1);
        for (int i = 0; i < 5 && Row(1) != item; ++i) Press(Key::Num6);
        ASSERT_EQ(Row(1), item);
        Press(Key::Enter);
    };
    // With no stream text there is nothing to copy. The display returns to the station view and
    // shows why.
    choose(L"4. COPY NOW PLAYING");  // no stream text yet
    EXPECT_EQ(radio->GetDisplayMode(), InternetRadio::DisplayMode::Normal);
    EXPECT_EQ(Row(0), L"NOTHING TO COPY");
    EXPECT_EQ(Row(1), L"P002 Station 2");

    // With a desktop the name is copied; without one the display says so.
    const bool desktop = platform::SetClipboardText("probe");
    choose(L"5. COPY STATION NAME");
    EXPECT_EQ(Row(0), desktop ? L"STATION NAME COPIED" : L"CLIPBOARD FAILED");
    if (desktop) EXPECT_EQ(platform::GetClipboardText(), std::optional<std::string>("Station 2"));
}

TEST_F(InternetRadioTest, DeleteCurrentRenumbersAndTheSavedListLacksIt) {
    Settings::intRadioLatestStationNo = 3;
    Start(5);
    // Opens the menu, finds item 3, confirms it, and ticks once more so the deletion is carried
    // out before the checks.
    auto deleteCurrent = [&] {
        Press(Key::F1);
        EXPECT_EQ(Row(0), L"INT. RADIO MENU");
        for (int i = 0; i < 5 && Row(1) != L"3. DELETE CURRENT"; ++i) Press(Key::Num6);
        EXPECT_EQ(Row(1), L"3. DELETE CURRENT");
        Press(Key::Enter);
        Tick();
    };
    // Deleting station 3 of 5 keeps the number 3, which now names the old Station 4, and the count
    // drops to 4.
    deleteCurrent();
    EXPECT_EQ(radio->GetCurrentStation(), 3);
    EXPECT_EQ(radio->GetStationName(), L"Station 4");
    EXPECT_EQ(radio->GetStationCount(), 4u);
    Type("4");
    // After Station 5 became number 4 it is the last, so once it is deleted there is no next
    // station and the radio moves to 0.
    deleteCurrent();  // the last one: on to station 0
    EXPECT_EQ(radio->GetCurrentStation(), 0);
    // Deleting while on station 0 removes nothing from the list, so the count stays 3.
    deleteCurrent();  // station 0 is not in the list
    EXPECT_EQ(radio->GetStationCount(), 3u);

    // Destroying the radio saves the list. The file then holds Stations 1, 2 and 4 in order.
    radio.reset();
    std::ifstream file(ListFile(), std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(saved,
              "#EXTM3U\n#EXTINF:-1,Station 1\nhttp://127.0.0.1:9/s1\n#EXTINF:-1,Station "
              "2\nhttp://127.0.0.1:9/s2\n"
              "#EXTINF:-1,Station 4\nhttp://127.0.0.1:9/s4\n");
    // No copy named with a .tmp suffix may be left beside the list after the save.
    EXPECT_FALSE(fs::exists(ListFile().string() + ".tmp"));
}

TEST_F(InternetRadioTest, StationLineAndMenus) {
    Settings::intRadioLatestStationNo = 2;
    Start(3);
    // "P" followed by the three-digit station number, then the name.
    EXPECT_EQ(Row(1), L"P002 Station 2");
    Press(Key::Enter);
    EXPECT_TRUE(Generic::TELVA_cancel_lock);
    // A typed digit shows right-aligned in place of the dashes.
    Press(Key::Num7);
    EXPECT_EQ(Row(1), L"P--7 Station 2");
    Press(Key::Cancel);
    EXPECT_FALSE(Generic::TELVA_cancel_lock);
    Type("0");
    EXPECT_EQ(Row(1), L"P000 Station 2");  // station 0 keeps the last name

    // Num1 opens the options on INTRO OFF. Two more presses move on to CLEAR ALL, whose text ends
    // in a space.
    Press(Key::Num1);
    EXPECT_EQ(Row(0), L"INTRO OFF");
    Press(Key::Num1);
    Press(Key::Num1);
    EXPECT_EQ(Row(0), L"CLEAR ALL ");
    Press(Key::F1);
    EXPECT_EQ(Row(1), L"1. RELOAD");
    EXPECT_TRUE(Generic::TELVA_cancel_lock);
    // From item 1, Num4 wraps back to the last item, 5.
    Press(Key::Num4);
    EXPECT_EQ(Row(1), L"5. COPY STATION NAME");
    Press(Key::Cancel);
    EXPECT_EQ(radio->GetDisplayMode(), InternetRadio::DisplayMode::Normal);
    EXPECT_FALSE(Generic::TELVA_cancel_lock);
    // The menu remembers its item across Cancel. From item 5, two Num6 presses wrap round to item
    // 2.
    Press(Key::F1);
    EXPECT_EQ(Row(1), L"5. COPY STATION NAME") << "the menu opens where it was left";
    Press(Key::Num6);
    Press(Key::Num6);
    EXPECT_EQ(Row(1), L"2. DOWNLOAD");
    Press(Key::Enter);
    EXPECT_EQ(Row(0), L"SELECT PLATFORM");
    Press(Key::Cancel);
    EXPECT_EQ(Row(0), L"INT. RADIO MENU");

    // With the menu open, OnKey reports false for the source key and Num2 and true for Num9.
    EXPECT_FALSE(radio->OnKey(Key::F3_SRC));
    EXPECT_FALSE(radio->OnKey(Key::Num2));
    EXPECT_TRUE(radio->OnKey(Key::Num9));
}

TEST_F(InternetRadioTest, IntroMovesOnAndShowsIntro) {
    Start(3);
    Press(Key::Num1);
    // Enter on INTRO switches it on and moves from station 0 to station 1. The display shows INTRO
    // in place of the name.
    Press(Key::Enter);
    EXPECT_TRUE(radio->IsIntroActive());
    EXPECT_EQ(radio->GetCurrentStation(), 1);
    EXPECT_EQ(Row(1), L"P001 INTRO");
    // Any station key such as Num3 ends the intro.
    Press(Key::Num3);
    EXPECT_FALSE(radio->IsIntroActive());
}

TEST_F(InternetRadioTest, StepOverStationZeroWithoutAddressHappensOnce) {
    Start(0);
    // With no stations and no address for station 0, a step stays on 0. Twenty further ticks add
    // no second log line, so each step logs exactly once.
    Press(Key::Num6);
    Tick(20);
    EXPECT_EQ(radio->GetCurrentStation(), 0);
    EXPECT_EQ(Count(LogText(), "OMSI station not available"), 1u);
    Press(Key::Num4);
    Tick(20);
    EXPECT_EQ(Count(LogText(), "OMSI station not available"), 2u);

    // With stations the step passes over station 0 to the next one.
    radio.reset();
    Settings::intRadioLatestStationNo = 2;
    Start(2);
    Press(Key::Num6);
    Tick();
    EXPECT_EQ(radio->GetCurrentStation(), 1);
}

TEST_F(InternetRadioTest, StationZeroIsSearchedOffTheTickAndOnlyWhenTheLinkChanges) {
    // The site's root only frames /frame, which links to a page without a stream (/news) and to
    // /go, which redirects to the stream. The search must follow the frame and test each link.
    Server stream(EndlessAudio);
    Server site(loopback::Routes({
        {"/", Answer(200, "text/html", "<iframe src=\"/frame\"></iframe>")},
        {"/frame", Answer(200, "text/html", "<a href=\"/news\">n</a><a href=\"/go\">listen</a>")},
        {"/news", Answer(200, "text/html", "")},
        {"/go", Answer(302, "", "", "Location: " + stream.Url("/live") + "\r\n")},
    }));
    Generic::intRadioZeroChannelLink = W(site.Url("/"));
    Start(0);
    ASSERT_TRUE(WaitForSearch());
    // The stored address is the link that tested as a stream, /go, not the address it redirects
    // to.
    EXPECT_EQ(Settings::intRadioZeroChannelExtractedLink, W(site.Url("/go")));
    EXPECT_EQ(Settings::intRadioZeroChannelLinkHash.size(), 32u);
    EXPECT_NE(LogText().find("Testing " + site.Url("/news") + " : NOT OK"), std::string::npos);
    EXPECT_NE(LogText().find("Testing " + site.Url("/go") + " : OK"), std::string::npos);

    // The same link at the next start is not searched again, not even in other letter case.
    for (auto& c : Settings::intRadioZeroChannelLinkHash) c = std::towupper(c);
    radio.reset();
    Start(0);
    EXPECT_FALSE(radio->IsSearchingStationZero());
    EXPECT_EQ(Count(LogText(), "Scanning"), 1u);

    // A changed link is: here a direct stream.
    radio.reset();
    // A new link changes the digest, so the next start searches again. A link that is itself a
    // stream is stored as it is.
    Generic::intRadioZeroChannelLink = W(stream.Url("/other"));
    Start(0);
    ASSERT_TRUE(WaitForSearch());
    EXPECT_EQ(Settings::intRadioZeroChannelExtractedLink, W(stream.Url("/other")));
    EXPECT_NE(LogText().find("OMSI link radio station is direct stream"), std::string::npos);
}

TEST(StationZeroSearch, Outcomes) {
    Server stream(EndlessAudio);
    Server site(loopback::Routes({
        {"/page", Answer(200, "text/html; charset=utf-8", "<a href=\"/text\">t</a>")},
        {"/text", Answer(200, "text/plain", "")},
        {"/plain", Answer(200, "text/plain", "hello")},
    }));
    struct Case {
        std::string link;
        bool changed;
        std::string address;
    };
    // Every reachable link gives an outcome carrying the digest. A stream replaces the address
    // with itself. Plain text, a 404, or a non-http link mark the address as changed but empty. A
    // page without any stream leaves the stored address unchanged.
    const Case cases[] = {
        {stream.Url("/live"), true, stream.Url("/live")},
        {site.Url("/plain"), true, ""},    // neither a page nor a stream
        {site.Url("/missing"), true, ""},  // the test fails
        {"ftp://127.0.0.1/x", true, ""},
        {site.Url("/page"), false, ""},  // a page without a stream: the stored address stays
    };
    // Never set, so every search here runs to its end.
    const std::atomic<bool> abort{false};
    for (const auto& test : cases) {
        const auto outcome = FindStationZeroStream(W(test.link), L"digest", {}, abort);
        ASSERT_TRUE(outcome) << test.link;
        EXPECT_EQ(outcome->linkHash, L"digest");
        EXPECT_EQ(outcome->addressChanged, test.changed) << test.link;
        EXPECT_EQ(outcome->address, W(test.address)) << test.link;
    }
    // Nothing listens: nothing is learnt, so neither the address nor the link's digest is
    // stored, and the next start searches again.
    EXPECT_FALSE(FindStationZeroStream(L"http://127.0.0.1:1/", L"digest", {}, abort));
}

TEST(StationZeroSearch, EndsSoonWhenTheRadioGoes) {
    // Reads the request and then stays silent for a minute, so the resolver's worker is stuck
    // waiting on the answer.
    Server slow([](Connection& c) {
        c.ReadRequest();
        c.Pause(60000);
    });
    auto resolver = std::make_unique<StationZeroResolver>();
    resolver->Start(W(slow.Url("/")), L"digest");
    // Gives the worker time to connect and start waiting before the resolver is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    resolver.reset();  // aborts the content-type test that waits on the silent server
    // Destruction must abort that wait and finish well within the server's 60-second pause.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Steps every stopwatch on by hand, so the list file's watch comes round at once.
struct ManualClock {
    // Installs a source that reads `now`; the destructor restores the normal clock, even when an
    // assertion ends the test early. `now` is static so the captureless lambda can reach it.
    ManualClock() {
        ClockWrapper::SetTimeSource([] { return now; });
    }
    ~ManualClock() { ClockWrapper::SetTimeSource(nullptr); }
    static inline std::int64_t now = 1000000;
};

}  // namespace

// What the driver writes into the list while the radio runs is taken in: by the watch on the
// tick (the current station stays the same entry), and at the latest before the list is saved,
// together with what the radio itself changed meanwhile.
TEST_F(InternetRadioTest, ListEditedBesideTheRadioIsTakenInNotWrittenOver) {
    ManualClock clock;
    Settings::intRadioLatestStationNo = 2;
    Start(3);
    Tick();
    ASSERT_EQ(radio->GetStationName(), L"Station 2");
    // The file gains an entry at the front, which shifts every station down by one.
    std::ofstream(ListFile(), std::ios::binary)
        << "#EXTM3U\n#EXTINF:-1,Typed first\nhttp://127.0.0.1:9/typed\n"
           "#EXTINF:-1,Station 1\nhttp://127.0.0.1:9/s1\n#EXTINF:-1,Station 2\n"
           "http://127.0.0.1:9/s2\n#EXTINF:-1,Station 3\nhttp://127.0.0.1:9/s3\n";
    // Moving the clock on by 3000 lets the list file's watch come round at the next tick.
    ManualClock::now += 3000;
    Tick();
    EXPECT_EQ(radio->GetStationCount(), 4u);
    // Station 2 is now the third entry, so the current number follows it from 2 to 3.
    EXPECT_EQ(radio->GetCurrentStation(), 3);  // still "Station 2"
    EXPECT_EQ(Count(LogText(), "Station list changed on disk"), 1u);
    ManualClock::now += 3000;
    Tick();
    EXPECT_EQ(Count(LogText(), "Station list changed on disk"), 1u) << "taken in once";

    // Edited again, then the radio deletes its current station before the save.
    std::ofstream(ListFile(), std::ios::app) << "#EXTINF:-1,Typed last\nhttp://127.0.0.1:9/last\n";
    Press(Key::F1);
    for (int i = 0; i < 5 && Row(1) != L"3. DELETE CURRENT"; ++i) Press(Key::Num6);
    Press(Key::Enter);
    Tick();
    radio.reset();
    EXPECT_EQ(ReadAll(ListFile()),
              "#EXTM3U\n#EXTINF:-1,Typed first\nhttp://127.0.0.1:9/typed\n"
              "#EXTINF:-1,Station 1\nhttp://127.0.0.1:9/s1\n#EXTINF:-1,Station 3\n"
              "http://127.0.0.1:9/s3\n#EXTINF:-1,Typed last\nhttp://127.0.0.1:9/last\n");
}

// Lists as hand and editor leave them load; one that cannot be read is never written over;
// nor is one marked read-only, also for the superuser.
TEST_F(InternetRadioTest, ListsThatAreReadAndListsThatAreLeftAlone) {
    // A header with a trailing space and bare address lines without titles still load as two
    // stations. The save writes them back with an #EXTINF line and an empty title each.
    std::ofstream(ListFile(), std::ios::binary)
        << "#EXTM3U \nhttp://127.0.0.1:9/a\nhttp://127.0.0.1:9/b\n";
    radio = std::make_unique<InternetRadio>();
    radio->OnPluginStartup();
    EXPECT_EQ(radio->GetStationCount(), 2u);
    radio.reset();
    EXPECT_EQ(ReadAll(ListFile()),
              "#EXTM3U\n#EXTINF:-1,\nhttp://127.0.0.1:9/a\n#EXTINF:-1,\nhttp://127.0.0.1:9/b\n");

    // The length is given because the literal holds NUL bytes, at which a plain const char*
    // constructor would stop. The bytes are a UTF-16LE list with a byte-order mark, one address,
    // and CRLF line endings.
    const std::string utf16("\xFF\xFEh\0t\0t\0p\0:\0/\0/\0x\0\r\0\n\0", 22);
    std::ofstream(ListFile(), std::ios::binary) << utf16;
    radio = std::make_unique<InternetRadio>();
    radio->OnPluginStartup();
    EXPECT_EQ(radio->GetStationCount(), 1u);
    radio.reset();
    EXPECT_EQ(ReadAll(ListFile()), "#EXTM3U\n#EXTINF:-1,\nhttp://x\n");

    fs::remove(ListFile());
    // A directory where the list should be cannot be read. The radio leaves it in place and logs
    // that it will not write over it.
    fs::create_directory(ListFile());  // there, but no list to read
    radio = std::make_unique<InternetRadio>();
    radio->OnPluginStartup();
    radio.reset();
    EXPECT_TRUE(fs::is_directory(ListFile()));
    EXPECT_NE(LogText().find("could not be read and will not be written over"), std::string::npos);
    fs::remove(ListFile());

    WriteStations(3);
    const std::string before = ReadAll(ListFile());
    // Without write permission the radio deletes in memory but leaves the file as it was. When run
    // as the superuser, the write would succeed despite the mode, so the unchanged file shows the
    // radio checks the mode itself.
    fs::permissions(ListFile(), fs::perms::owner_read | fs::perms::group_read);
    Settings::intRadioLatestStationNo = 1;
    radio = std::make_unique<InternetRadio>();
    radio->OnPluginStartup();
    radio->RaiseActions(InternetRadio::DeleteCurrent);
    Tick();
    ASSERT_EQ(radio->GetStationCount(), 2u);
    radio.reset();
    EXPECT_EQ(ReadAll(ListFile()), before);
    EXPECT_NE(LogText().find("the file is marked as read-only"), std::string::npos);
}

TEST_F(InternetRadioTest, UnfinishedCopiesOfTheListAreRemovedAtStart) {
    // The child exits and is reaped at once, giving the process id of a run that has ended. The
    // copy named after it counts as unfinished.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const fs::path stale = ListFile().string() + ".tmp" + std::to_string(ended) + "-0";
    std::ofstream(stale) << std::string(1000, 'x');
    // Startup removes that copy and logs how many copies it removed.
    Start(1);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_NE(LogText().find("Removed 1 unfinished copies of the station list"), std::string::npos);
}

// A download's merge leaves every entry where it was, so the current station number keeps
// naming the same entry, however many repeats the driver's own list holds; directory entries
// with control characters are not taken.
TEST(StationMerge, KeepsEntriesInPlaceAndSkipsControlCharacters) {
    // Stations a, b, an uppercase repeat of a, and c. The repeat stays, and every existing entry
    // keeps its place and title.
    Playlist stations;
    for (const wchar_t* uri : {L"http://a/", L"http://b/", L"HTTP://A/", L"http://c/"})
        stations.Add(PlaylistItem{uri, L"", ""});
    Playlist fresh;
    // c is already listed and is skipped. The second d is a repeat within the download and is
    // dropped. e, whose address contains line breaks, and g, whose title contains a CR and LF, are
    // refused. h, with a comma in its title, is kept. New entries go after the old ones.
    for (const auto& [uri, title] : std::vector<std::pair<std::wstring, std::wstring>>{
             {L"http://c/", L"C again"},
             {L"http://d/", L"D"},
             {L"http://d/", L"D twice"},
             {L"http://e/\n#EXTINF:-1,Junk\nhttp://f/", L"E"},
             {L"http://g/", L"G\r\nline"},
             {L"http://h/", L"H, with a comma"}})
        fresh.Add(PlaylistItem{uri, title, ""});
    DownloadStationsThread::MergeStations(stations, fresh);
    std::vector<std::wstring> uris;
    for (const auto& item : stations.items) uris.push_back(item.uri + L"|" + item.title);
    EXPECT_EQ(uris,
              (std::vector<std::wstring>{L"http://a/|", L"http://b/|", L"HTTP://A/|", L"http://c/|",
                                         L"http://d/|D", L"http://h/|H, with a comma"}));
}

// The outcome of station 0's search is taken whichever mode is current (the radio ticks every
// mode's background work), and one that ended unseen is stored when the radio goes.
TEST_F(InternetRadioTest, StationZeroOutcomeIsTakenWithoutTheModesTick) {
    Server stream(EndlessAudio);
    Generic::intRadioZeroChannelLink = W(stream.Url("/live"));
    // Only OnPluginStartup runs, with no OnSelectMode, yet it starts the search.
    radio = std::make_unique<InternetRadio>();
    radio->OnPluginStartup();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (radio->IsSearchingStationZero() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(radio->IsSearchingStationZero());
    // A background tick alone, without the mode's timer tick, stores the finished outcome.
    radio->OnBackgroundTick();
    EXPECT_EQ(Settings::intRadioZeroChannelExtractedLink, W(stream.Url("/live")));

    Settings::ResetToInitialValues();
    Generic::intRadioZeroChannelLink = W(stream.Url("/other"));
    radio = std::make_unique<InternetRadio>();
    radio->OnPluginStartup();
    // The second wait shares the first deadline. The radio is then destroyed without any tick, and
    // its destructor must still store the address and the 32-character digest.
    while (radio->IsSearchingStationZero() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    radio.reset();
    EXPECT_EQ(Settings::intRadioZeroChannelExtractedLink, W(stream.Url("/other")));
    EXPECT_EQ(Settings::intRadioZeroChannelLinkHash.size(), 32u);
}

// Edits beside the run, twice: each time the file's own changes come in, and what the run
// added (a download) and deleted meanwhile stays added and deleted.
TEST(StationListFileTest, EditsOnDiskMergeWithTheRunsOwnChanges) {
    const fs::path dir = fs::temp_directory_path() / ("wavory_list_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "radiostations.m3u";
    auto write = [&](const std::string& uris) {
        std::ofstream file(path, std::ios::binary);
        file << "#EXTM3U\n";
        for (char uri : uris) file << "#EXTINF:-1," << uri << "\nhttp://h/" << uri << "\n";
    };
    auto uris = [](const Playlist& list) {
        std::string letters;
        for (const auto& item : list.items) letters += static_cast<char>(item.uri.back());
        return letters;
    };
    write("ABC");
    StationListFile file(W(path.string()));
    Playlist stations;
    file.Load(stations);
    // Right after Load the file counts as unchanged.
    EXPECT_FALSE(file.ChangedOnDisk());
    // Meanwhile the run adds D and deletes entry 1, B, while the disk copy gains X and still holds
    // B.
    stations.Add(PlaylistItem{L"http://h/D", L"D", ""});
    stations.Remove(1);
    write("ABCX");
    ASSERT_TRUE(file.ChangedOnDisk());
    file.TakeInChanges(stations);
    // B stays deleted, X comes in at its place from the file, and the run's D stays at the end,
    // giving ACXD.
    EXPECT_EQ(uris(stations), "ACXD");
    EXPECT_FALSE(file.ChangedOnDisk());
    write("ABCXY");
    ASSERT_TRUE(file.ChangedOnDisk());
    file.TakeInChanges(stations);
    EXPECT_EQ(uris(stations), "ACXYD");
    // After a save the file matches what was written, so it no longer counts as changed, and
    // reading it back gives the same order.
    ASSERT_TRUE(file.Save(stations));
    EXPECT_FALSE(file.ChangedOnDisk());
    Playlist saved;
    saved.LoadM3U(W(path.string()));
    EXPECT_EQ(uris(saved), "ACXYD");
    fs::remove_all(dir);
}
