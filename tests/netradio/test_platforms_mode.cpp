// The internet radio's download menus and messages, with the directories' fakes on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "SimulatorDirTest.h"
#include "config/Settings.h"
#include "directories/FakeDirectoryServer.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "netradio/InternetRadio.h"
#include "platform/fs.h"
#include "radio/LCD.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using directorytest::FakeDirectoryServer;
using directorytest::FakeReply;

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Three entries. The second is old station 2 with its address in capitals, which the merge counts
// as known, so a download adds two.
const char* const kListing =
    "<directory><entry><server_name>Ice one</server_name><listen_url>http://ice.test/1"
    "</listen_url></entry><entry><server_name>Old again</server_name><listen_url>"
    "HTTP://OLD.TEST/2</listen_url></entry><entry><server_name>Ice two</server_name>"
    "<listen_url>http://ice.test/2</listen_url></entry></directory>";

class DownloadMenus : public SimulatorDirTest {
protected:
    // Each test starts from a list file of two stations, which the radio reads at startup, with
    // the two globals cleared.
    void SetUp() override {
        SimulatorDirTest::SetUp();
        Generic::intRadioZeroChannelLink.clear();
        Generic::TELVA_cancel_lock = false;
        std::ofstream(ListFile(), std::ios::binary)
            << "#EXTM3U\n#EXTINF:-1,Old one\nhttp://old.test/1\n"
               "#EXTINF:-1,Old two\nhttp://old.test/2\n";
    }
    // The radio, and any download it runs, is destroyed before the base class's teardown.
    void TearDown() override {
        radio.reset();
        SimulatorDirTest::TearDown();
    }

    fs::path ListFile() const { return temp.path() / "plugins/wavory_files/radiostations.m3u"; }
    std::string FileText(const fs::path& path) const {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Starts the plugin, enters the mode and ticks once so the first screen is drawn.
    void Start() {
        radio = std::make_unique<InternetRadio>();
        radio->OnPluginStartup();
        radio->OnSelectMode();
        radio->OnTimerTick();
    }
    // Each key is followed by a tick, since the screen takes up changes on ticks.
    void Press(KeyCode key) {
        radio->HandleKeyAndInput(key);
        radio->OnTimerTick();
    }
    // Draws into a fresh LCD each time and returns the asked row.
    std::wstring Row(int row) {
        LCD lcd;
        radio->DoLCDOutput(lcd);
        return lcd.GetRowText(row);
    }
    // Opens the menu and chooses "DOWNLOAD", then the platform at `position` (from 1).
    void ChoosePlatform(int position) {
        // Num6 steps down a menu. The loop runs until the DOWNLOAD entry is on row 1, with no
        // bound.
        Press(Key::F1);
        while (Row(1) != L"2. DOWNLOAD") Press(Key::Num6);
        Press(Key::Enter);
        // The platform menu opens at position 1.
        for (int i = 1; i < position; ++i) Press(Key::Num6);
    }
    // Ticks until row 0 shows `text` (at most 30 s).
    bool TickUntilRow0(const std::wstring& text) {
        // Each pass ticks the radio, since only a tick takes up the download's end.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Row(0) != text) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            radio->OnTimerTick();
        }
        return true;
    }

    std::unique_ptr<InternetRadio> radio;
};

TEST_F(DownloadMenus, PlatformWithoutCountriesDownloadsAndTheListFileHoldsTheMerge) {
    // A slow reply keeps the download running while the keys below are tried.
    FakeDirectoryServer server({{"/yp.xml", FakeReply(kListing, 200, "text/xml", {}, "slow")}});
    ASSERT_TRUE(server.Started());
    Settings::directoryIcecast = Wide(server.Url("/yp.xml"));
    Start();
    ChoosePlatform(1);
    EXPECT_EQ(Row(0), L"SELECT PLATFORM");
    EXPECT_EQ(Row(1), L"1. Icecast");
    // Num4 from the first platform wraps to the last, and Num6 from the last wraps back to the
    // first.
    Press(Key::Num4);
    EXPECT_EQ(Row(1), L"5. Radio Browser");
    Press(Key::Num6);
    Press(Key::Enter);
    EXPECT_EQ(radio->GetDisplayMode(), InternetRadio::DisplayMode::Normal);

    // While it runs: the source key stays in the mode, RELOAD and DOWNLOAD are refused.
    EXPECT_TRUE(radio->OnKey(Key::F3_SRC));
    Press(Key::F1);
    EXPECT_EQ(Row(1), L"2. DOWNLOAD");
    Press(Key::Enter);
    EXPECT_EQ(Row(0), L"DOWNLOAD IN PROGRESS");
    Press(Key::Enter);
    EXPECT_EQ(Row(0), L"DOWNLOAD IN PROGRESS");
    Press(Key::Cancel);

    ASSERT_TRUE(TickUntilRow0(L"DOWNLOAD COMPLETE"));
    EXPECT_EQ(Row(1), L"2 STATIONS ADDED");  // the third was in the list already
    // Once the download is over, the mode no longer keeps the source key.
    EXPECT_FALSE(radio->OnKey(Key::F3_SRC));
    EXPECT_EQ(radio->GetStationCount(), 4u);
    // The list file is read only after the radio is destroyed. At that point it holds the old
    // stations followed by the two new ones.
    radio.reset();
    EXPECT_EQ(FileText(ListFile()),
              "#EXTM3U\n#EXTINF:-1,Old one\nhttp://old.test/1\n#EXTINF:-1,Old two\n"
              "http://old.test/2\n#EXTINF:-1,Ice one\nhttp://ice.test/1\n#EXTINF:-1,Ice two\n"
              "http://ice.test/2\n");
    std::string log = FileText(temp.path() / "wavory.log");
    EXPECT_NE(log.find("Got 3 new stations"), std::string::npos);
    EXPECT_NE(log.find("Download complete, enjoy new stations :) 2 added"), std::string::npos);
}

// A download that brings nothing says why instead of reporting success.
TEST_F(DownloadMenus, AFailedDownloadIsShownAsFailedAndLoggedWithItsReason) {
    FakeDirectoryServer server({
        {"/broken.xml", FakeReply("<directory><entry>", 200, "text/xml")},
        {"/endless.xml", FakeReply("", 200, "text/xml", {}, "endless")},
        {"/known.xml", FakeReply("<d><entry><listen_url>http://old.test/1</listen_url></entry></d>",
                                 200, "text/xml")},
    });
    ASSERT_TRUE(server.Started());
    struct Case {
        std::string url;
        std::wstring row0;
        std::wstring row1;
        std::string logged;
    } cases[] = {
        {directorytest::ClosedPortUrl("/yp.xml"), L"DOWNLOAD FAILED", L"",
         "Download failed: http://127.0.0.1:9/yp.xml: network error"},
        {server.Url("/endless.xml"), L"DOWNLOAD FAILED", L"", "answer too large"},
        {server.Url("/broken.xml"), L"DOWNLOAD FAILED", L"", "not a well-formed listing"},
        {server.Url("/known.xml"), L"DOWNLOAD COMPLETE", L"NO NEW STATIONS",
         "Download complete, no new stations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Settings::directoryIcecast = Wide(c.url);
        Start();
        ChoosePlatform(1);
        Press(Key::Enter);
        ASSERT_TRUE(TickUntilRow0(c.row0));
        EXPECT_EQ(Row(1), c.row1);
        // The radio is destroyed before the log is read. The log keeps growing across cases, so no
        // case may ever log the success line.
        radio.reset();
        const std::string log = FileText(temp.path() / "wavory.log");
        EXPECT_NE(log.find(c.logged), std::string::npos);
        EXPECT_EQ(log.find("enjoy new stations"), std::string::npos);
    }
}

TEST_F(DownloadMenus, CountriesAreChosenAndCancelGoesBackStepByStep) {
    FakeDirectoryServer server(
        {{"/json/countries", FakeReply(R"([{"name":"Poland","iso_3166_1":"PL","stationcount":3},
                        {"name":"Austria","iso_3166_1":"AT","stationcount":2}])")},
         {"/json/stations/bycountrycodeexact/PL",
          FakeReply(R"([{"name":"Polish","url_resolved":"http://pl.test/1","codec":"MP3",)"
                    R"("bitrate":128}])",
                    200, "application/json", {}, "slow")}});
    ASSERT_TRUE(server.Started());
    Settings::directoryRadioBrowser = Wide(server.Base());
    Start();
    ChoosePlatform(5);
    EXPECT_EQ(Row(1), L"5. Radio Browser");
    Press(Key::Enter);
    EXPECT_EQ(Row(0), L"SELECT COUNTRY");
    // Countries are listed by name, so Austria comes first although the answer gives Poland first.
    EXPECT_EQ(Row(1), L"1. Austria");
    // Cancel goes back one step, to the platform menu at the same platform, where Enter reopens
    // the countries.
    Press(Key::Cancel);
    EXPECT_EQ(Row(0), L"SELECT PLATFORM");
    Press(Key::Enter);
    Press(Key::Num6);
    EXPECT_EQ(Row(1), L"2. Poland");
    Press(Key::Enter);
    EXPECT_EQ(radio->GetDisplayMode(), InternetRadio::DisplayMode::Normal);

    // A download that ends while a menu is shown only logs its end.
    Press(Key::F1);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The source key is kept while the download runs, so the loop waits, at most 30 s, for it to
    // be released.
    while (radio->OnKey(Key::F3_SRC) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    radio->OnTimerTick();
    EXPECT_EQ(Row(0), L"INT. RADIO MENU");
    EXPECT_EQ(radio->GetStationCount(), 3u);
    EXPECT_NE(FileText(temp.path() / "wavory.log").find("Download complete, enjoy new stations"),
              std::string::npos);
    Press(Key::Cancel);
    Press(Key::Cancel);
    EXPECT_EQ(radio->GetDisplayMode(), InternetRadio::DisplayMode::Normal);
}

TEST_F(DownloadMenus, APlatformWithoutCountriesStaysOnThePlatformMenu) {
    // The country list fails with 503, so there is no country step and no download.
    FakeDirectoryServer server({{"/json/countries", FakeReply("down", 503)}});
    ASSERT_TRUE(server.Started());
    Settings::directoryRadioBrowser = Wide(server.Base());
    Start();
    ChoosePlatform(5);
    Press(Key::Enter);
    EXPECT_EQ(Row(0), L"SELECT PLATFORM");
    EXPECT_EQ(Row(1), L"5. Radio Browser");
    Press(Key::Cancel);
    Press(Key::Cancel);
    radio->OnTimerTick();
    EXPECT_EQ(radio->GetDisplayMode(), InternetRadio::DisplayMode::Normal);
    EXPECT_EQ(radio->GetStationCount(), 2u) << "no download may start";
    EXPECT_NE(FileText(temp.path() / "wavory.log")
                  .find("No countries from Radio Browser, nothing to download"),
              std::string::npos);
}

#ifdef __linux__
// Allows the process `extra` bytes of address space beyond what it uses now.
void LimitAddressSpace(std::size_t extra) {
    std::size_t pages = 0;
    // The first field of /proc/self/statm is the process's size in pages. The limit is that size
    // in bytes plus extra, set as both the soft and the hard limit.
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + extra;
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
}

// With little memory, as in a 32-bit simulator, a hostile 15 MiB country list leaves the radio
// running: the answer is refused unread and nothing is thrown out of the key's handling.
TEST_F(DownloadMenus, AHugeCountryListInLittleMemoryLeavesTheRadioRunning) {
    // The threadsafe style runs the death test's body in a freshly started copy of the test
    // program, not a fork of this one with the fake server's thread running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string huge = "[";
    // About 15 MiB of empty objects, closed as a valid array.
    huge.reserve(15u << 20);
    while (huge.size() < (15u << 20)) huge += "{},";
    huge += "{}]";
    FakeDirectoryServer server({{"/json/countries", FakeReply(huge)}});
    ASSERT_TRUE(server.Started());
    Settings::directoryRadioBrowser = Wide(server.Base());
    // Inside the child, the address space is limited to 256 MiB beyond its present size before it
    // asks for the countries. _Exit leaves at once, with 0 only if the platform menu is still
    // shown, so a throw or a crash fails the check.
    EXPECT_EXIT(
        {
            LimitAddressSpace(256u << 20);
            Start();
            ChoosePlatform(5);
            Press(Key::Enter);
            std::_Exit(Row(0) == L"SELECT PLATFORM" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

TEST_F(DownloadMenus, LeavingDuringADownloadKeepsTheList) {
    FakeDirectoryServer server(
        {{"/yp.xml", FakeReply(std::string(kListing), 200, "text/xml", {}, "drip")}});
    ASSERT_TRUE(server.Started());
    Settings::directoryIcecast = Wide(server.Url("/yp.xml"));
    Start();
    ChoosePlatform(1);
    Press(Key::Enter);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits until the server has the request, so the download is running when the radio goes.
    while (server.Requests().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    radio.reset();  // stops the download at once
    std::string list = FileText(ListFile());
    EXPECT_NE(list.find("http://old.test/2"), std::string::npos);
    // The file holds the old list and none of the listing's stations.
    EXPECT_EQ(list.find("ice.test"), std::string::npos);
}

}  // namespace
