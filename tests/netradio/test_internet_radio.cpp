// The internet radio mode without a player: station switching, the list, the display, the
// menus and station 0's search, against stream servers on 127.0.0.1.
#include <gtest/gtest.h>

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
#include "netradio/StationZero.h"
#include "platform/fs.h"
#include "radio/LCD.h"

namespace fs = std::filesystem;
using loopback::Answer;
using loopback::Connection;
using loopback::Server;

namespace {

std::wstring W(const std::string& text) { return DecodeUtf8Lenient(text); }

void EndlessAudio(Connection& c) {
    c.ReadRequest();
    if (!c.Write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n")) return;
    while (c.Write(std::string(4096, 'a'))) c.Pause(10);
}

class InternetRadioTest : public ::testing::Test {
public:
    void SetUp() override {
        std::random_device random;
        root = fs::temp_directory_path() / ("wavory_netradio_" + std::to_string(random()));
        fs::create_directories(root / "plugins/wavory_files");
        previousDirectory = platform::GetCurrentDirectory();
        ASSERT_TRUE(platform::SetCurrentDirectory(root.string()));
        LoggerInitAt((root / "wavory.log").string());
        Settings::ResetToInitialValues();
        Generic::intRadioZeroChannelLink.clear();
        Generic::TELVA_cancel_lock = false;
    }
    void TearDown() override {
        radio.reset();
        Settings::ResetToInitialValues();
        Generic::intRadioZeroChannelLink.clear();
        platform::SetCurrentDirectory(previousDirectory);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path ListFile() const { return root / "plugins/wavory_files/radiostations.m3u"; }

    void WriteStations(int count) {
        std::ofstream file(ListFile(), std::ios::binary);
        file << "#EXTM3U\n";
        for (int i = 1; i <= count; ++i)
            file << "#EXTINF:-1,Station " << i << "\nhttp://127.0.0.1:9/s" << i << "\n";
    }

    void Start(int stationCount) {
        WriteStations(stationCount);
        radio = std::make_unique<InternetRadio>();
        radio->OnPluginStartup();
        radio->OnSelectMode();
        Tick();
    }

    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) radio->OnTimerTick();
    }
    void Press(KeyCode key) {
        radio->HandleKeyAndInput(key);
        Tick();
    }
    void Type(const std::string& digits) {
        Press(Key::Enter);
        for (char digit : digits) Press(digit - '0');
        Press(Key::Enter);
    }
    std::wstring Row(int row) {
        LCD lcd;
        radio->DoLCDOutput(lcd);
        return lcd.GetRowText(row);
    }
    std::string LogText() const {
        std::ifstream file(root / "wavory.log", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    static std::size_t Count(const std::string& text, const std::string& part) {
        std::size_t count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    bool WaitForSearch() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (radio->IsSearchingStationZero()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Tick();
        return true;
    }

    fs::path root;
    std::string previousDirectory;
    std::unique_ptr<InternetRadio> radio;
};

}  // namespace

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
        Settings::intRadioZeroChannelExtractedLink = L"http://127.0.0.1:9/zero";
        Settings::intRadioLatestStationNo = static_cast<unsigned>(test.from);
        Start(test.stations);
        ASSERT_EQ(radio->GetCurrentStation(), test.from);
        test.act(*this);
        EXPECT_EQ(radio->GetCurrentStation(), test.expected)
            << test.stations << " stations, from " << test.from;
        EXPECT_FALSE(Generic::TELVA_cancel_lock);
        radio.reset();
    }
}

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
    Press(Key::Num1);  // options: INTRO
    Press(Key::Num1);  // RANDOM
    Press(Key::Enter);
    EXPECT_EQ(Row(0), L"RANDOM ON");
    ASSERT_TRUE(radio->IsRandomActive());
    Press(Key::Cancel);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        Press(i % 2 ? Key::Num6 : Key::Num4);
        seen.insert(radio->GetCurrentStation());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    Type("5");
    EXPECT_EQ(radio->GetCurrentStation(), 5);
    const int before = radio->GetPreviousStation();
    Press(Key::Num3);
    EXPECT_EQ(radio->GetCurrentStation(), before);
}

TEST_F(InternetRadioTest, DeleteCurrentRenumbersAndTheSavedListLacksIt) {
    Settings::intRadioLatestStationNo = 3;
    Start(5);
    auto deleteCurrent = [&] {
        Press(Key::F1);
        EXPECT_EQ(Row(0), L"INT. RADIO MENU");
        for (int i = 0; i < 5 && Row(1) != L"3. DELETE CURRENT"; ++i) Press(Key::Num6);
        EXPECT_EQ(Row(1), L"3. DELETE CURRENT");
        Press(Key::Enter);
        Tick();
    };
    deleteCurrent();
    EXPECT_EQ(radio->GetCurrentStation(), 3);
    EXPECT_EQ(radio->GetStationName(), L"Station 4");
    EXPECT_EQ(radio->GetStationCount(), 4u);
    Type("4");
    deleteCurrent();  // the last one: on to station 0
    EXPECT_EQ(radio->GetCurrentStation(), 0);
    deleteCurrent();  // station 0 is not in the list
    EXPECT_EQ(radio->GetStationCount(), 3u);

    radio.reset();
    std::ifstream file(ListFile(), std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(saved,
              "#EXTM3U\n#EXTINF:-1,Station 1\nhttp://127.0.0.1:9/s1\n#EXTINF:-1,Station "
              "2\nhttp://127.0.0.1:9/s2\n"
              "#EXTINF:-1,Station 4\nhttp://127.0.0.1:9/s4\n");
    EXPECT_FALSE(fs::exists(ListFile().string() + ".tmp"));
}

TEST_F(InternetRadioTest, StationLineAndMenus) {
    Settings::intRadioLatestStationNo = 2;
    Start(3);
    EXPECT_EQ(Row(1), L"P002 Station 2");
    Press(Key::Enter);
    EXPECT_TRUE(Generic::TELVA_cancel_lock);
    Press(Key::Num7);
    EXPECT_EQ(Row(1), L"P--7 Station 2");
    Press(Key::Cancel);
    EXPECT_FALSE(Generic::TELVA_cancel_lock);
    Type("0");
    EXPECT_EQ(Row(1), L"P000 Station 2");  // station 0 keeps the last name

    Press(Key::Num1);
    EXPECT_EQ(Row(0), L"INTRO OFF");
    Press(Key::Num1);
    Press(Key::Num1);
    EXPECT_EQ(Row(0), L"CLEAR ALL ");
    Press(Key::F1);
    EXPECT_EQ(Row(1), L"1. RELOAD");
    EXPECT_TRUE(Generic::TELVA_cancel_lock);
    Press(Key::Num4);
    EXPECT_EQ(Row(1), L"5. COPY STATION NAME");
    Press(Key::Cancel);
    EXPECT_EQ(radio->GetDisplayMode(), InternetRadio::DisplayMode::Normal);
    EXPECT_FALSE(Generic::TELVA_cancel_lock);
    Press(Key::F1);
    EXPECT_EQ(Row(1), L"5. COPY STATION NAME") << "the menu opens where it was left";
    Press(Key::Num6);
    Press(Key::Num6);
    EXPECT_EQ(Row(1), L"2. DOWNLOAD");
    Press(Key::Enter);
    EXPECT_EQ(Row(0), L"SELECT PLATFORM");
    Press(Key::Cancel);
    EXPECT_EQ(Row(0), L"INT. RADIO MENU");

    EXPECT_FALSE(radio->OnKey(Key::F3_SRC));
    EXPECT_FALSE(radio->OnKey(Key::Num2));
    EXPECT_TRUE(radio->OnKey(Key::Num9));
}

TEST_F(InternetRadioTest, IntroMovesOnAndShowsIntro) {
    Start(3);
    Press(Key::Num1);
    Press(Key::Enter);
    EXPECT_TRUE(radio->IsIntroActive());
    EXPECT_EQ(radio->GetCurrentStation(), 1);
    EXPECT_EQ(Row(1), L"P001 INTRO");
    Press(Key::Num3);
    EXPECT_FALSE(radio->IsIntroActive());
}

TEST_F(InternetRadioTest, StepOverStationZeroWithoutAddressHappensOnce) {
    Start(0);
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
    const Case cases[] = {
        {stream.Url("/live"), true, stream.Url("/live")},
        {site.Url("/plain"), true, ""},    // neither a page nor a stream
        {site.Url("/missing"), true, ""},  // the test fails
        {"ftp://127.0.0.1/x", true, ""},
        {site.Url("/page"), false, ""},  // a page without a stream: the stored address stays
    };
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
    Server slow([](Connection& c) {
        c.ReadRequest();
        c.Pause(60000);
    });
    auto resolver = std::make_unique<StationZeroResolver>();
    resolver->Start(W(slow.Url("/")), L"digest");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    resolver.reset();  // aborts the content-type test that waits on the silent server
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}
