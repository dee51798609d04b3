/*
 * Runs the CD changer mode, CDC, against the real player process, over folders of generated tones.
 * Keys go to HandleKeyAndInput followed by one OnTimerTick, and display rows are read by rendering
 * into a fresh LCD. Settle ticks until no disc load, load finish or track start is pending, so the
 * checks after it see a settled disc and track. The tests share state through Settings and Generic
 * globals: SetUp fills them, TearDown clears them, and the tests read and set them directly. The
 * later tests play real audio.
 */
#include <cwctype>
#include <functional>
#include <memory>
#include <set>

#include "config/HWNDWrapper.h"
#include "host/Globals.h"
#include "media/CDC.h"
#include "platform/cdrom.h"
#include "platform/media_watch.h"
#include "platform/named_mutex.h"
#include "radio/ClockWrapper.h"
#include "radio/KeyInput.h"
#include "radio/LCD.h"
#include "radio/Radio.h"
#include "test_cdc_fixture.h"

namespace {

using namespace cdctest;

// The changer on four directory discs of 3, 5, 2 and 1 tracks of 20 s, with the real player.
class CDCTest : public SimDirTest {
protected:
    void SetUp() override {
        SimDirTest::SetUp();
        HWNDWrapper::RegisterWindowClass();
        // Four discs of 3, 5, 2 and 1 tracks, each track a 20-second tone, give both multi-track
        // discs and a single-track disc for the navigation cases.
        const int tracks[] = {3, 5, 2, 1};
        for (int disc = 1; disc <= 4; ++disc) {
            fs::path dir = root / ("disc" + std::to_string(disc));
            for (int t = 1; t <= tracks[disc - 1]; ++t)
                WriteTone(dir / ("t" + std::to_string(t) + ".wav"), 20, 200 + 100 * t);
            CD* cd = new CD();
            cd->useType = CD::kDirectory;
            cd->directory = Wide(dir);
            Settings::CDs.push_back(cd);
        }
        Settings::fastLoadCD = true;
        Generic::process = new libVLCProcess(true);
        // Asserted because every later step needs a running player.
        ASSERT_TRUE(
            Generic::process->Spawn(Wide(root / "plugins/wavory_files/player/wavoryplayer")));
        // Cleared so the tests can check that entering or leaving input sets and releases it.
        Generic::TELVA_cancel_lock = false;
        cdc = std::make_unique<CDC>();
        // Selecting the mode and settling means every test starts with disc 1, track 1 loaded.
        cdc->OnSelectMode();
        Settle();
    }
    void TearDown() override {
        // The changer is released before the player process it was started with, and the fake TOC
        // reader from the audio CD test is removed.
        cdc.reset();
        delete Generic::process;
        Generic::process = nullptr;
        platform::SetCdTocReader(nullptr);
        SimDirTest::TearDown();
    }

    void Tick() { cdc->OnTimerTick(); }
    // Ticks until no disc or track change is pending.
    void Settle() {
        // The three event bits that mean a disc or track change is still on its way.
        const std::uint32_t pending = CDC::LoadDisc | CDC::LoadFinished | CDC::StartTrack;
        ASSERT_TRUE(Until([&] { return !cdc->IsLoading() && !(cdc->GetEvents() & pending); }, 30,
                          [&] { Tick(); }));
    }
    void Press(KeyCode key) {
        // One tick after each key lets the key's effect be processed before the next key or check.
        cdc->HandleKeyAndInput(key);
        Tick();
    }
    void Type(std::initializer_list<KeyCode> keys) {
        for (KeyCode key : keys) Press(key);
        // Settling after the whole sequence lets a typed entry finish loading before the test
        // looks.
        Settle();
    }
    std::wstring Row(int row) {
        LCD lcd;
        // Row 0 carries menus and track information, and row 1 the status.
        cdc->DoLCDOutput(lcd);
        return lcd.GetRowText(row);
    }
    void GoTo(int disc, int track) {
        // Disc first, then track, each settled, and asserted, so every case starts from a known
        // place.
        cdc->SwitchCD(disc);
        Settle();
        cdc->SwitchTrack(track, false);
        Settle();
        ASSERT_EQ(cdc->GetDiscNumber(), disc);
        ASSERT_EQ(cdc->GetTrackNumber(), track);
    }
    void SetRepeat(int mode) {
        // Num1 steps the menu through RANDOM, INTRO and CLEAR ALL to REPEAT, so four presses at
        // most reach it. Enter then cycles the repeat mode until it matches, and Cancel closes the
        // menu.
        for (int i = 0; i < 4 && Row(0).rfind(L"REPEAT", 0) != 0; ++i) Press(Key::Num1);
        while (cdc->GetRepeatMode() != mode) Press(Key::Enter);
        Press(Key::Cancel);
    }
    void PlayUntil(int ms) {
        // 15 seconds is allowed, well under a 20-second track.
        ASSERT_TRUE(Until([&] { return cdc->GetTimeMs() >= ms; }, 15, [&] { Tick(); }));
    }

    std::unique_ptr<CDC> cdc;
};

TEST_F(CDCTest, NextAndPreviousAcrossDiscsUnderEachRepeatMode) {
    EXPECT_EQ(Row(1).substr(0, 12), L"CD 1   1/  3");
    struct Case {
        int repeat, disc, track;
        KeyCode key;
        int wantDisc, wantTrack;
    };
    // Num6 is next and Num4 is previous. With repeat off, the keys cross disc borders but stop at
    // the first and last disc. Repeat-all also wraps round between disc 4 and disc 1, and
    // repeat-disc wraps within the disc.
    const Case cases[] = {
        {CDCPlayOptions::RepeatOff, 1, 3, Key::Num6, 2, 1},  // on to the next disc's first track
        {CDCPlayOptions::RepeatOff, 2, 1, Key::Num4, 1,
         3},  // back to the previous disc's last track
        {CDCPlayOptions::RepeatOff, 1, 1, Key::Num4, 1, 1},  // nothing before disc 1
        {CDCPlayOptions::RepeatOff, 4, 1, Key::Num6, 4, 1},  // nothing after the last disc
        {CDCPlayOptions::RepeatAll, 4, 1, Key::Num6, 1, 1},
        {CDCPlayOptions::RepeatAll, 1, 1, Key::Num4, 4, 1},
        {CDCPlayOptions::RepeatAll, 2, 1, Key::Num4, 1, 3},
        {CDCPlayOptions::RepeatDisc, 2, 5, Key::Num6, 2, 1},
        {CDCPlayOptions::RepeatDisc, 2, 1, Key::Num4, 2, 5},
        {CDCPlayOptions::RepeatTrack, 2, 3, Key::Num6, 2, 4},  // the keys still move
    };
    for (const Case& c : cases) {
        // Repeat is turned off before GoTo so the previous case's mode can't change where GoTo
        // lands.
        SetRepeat(CDCPlayOptions::RepeatOff);
        GoTo(c.disc, c.track);
        SetRepeat(c.repeat);
        Type({c.key});
        EXPECT_EQ(cdc->GetDiscNumber(), c.wantDisc) << c.disc << "/" << c.track << " key " << c.key;
        EXPECT_EQ(cdc->GetTrackNumber(), c.wantTrack)
            << c.disc << "/" << c.track << " key " << c.key;
    }
}

TEST_F(CDCTest, ADiscKeepsAtMostWhatTheRowCanShowAndPreviousLandsOnItsLastTrack) {
    fs::path big = root / "big";
    WriteTone(big / "t0000.wav", 20, 300);
    // t0000 plus hard links t0001 to t1004 make 1005 tracks without writing 1005 tone files. The
    // four-digit zero padding keeps their names in track order.
    for (int t = 1; t < 1005; ++t) {
        std::string name = std::to_string(t);
        fs::create_hard_link(big / "t0000.wav",
                             big / ("t" + std::string(4 - name.size(), '0') + name + ".wav"));
    }
    Settings::CDs[2]->directory = Wide(big);
    // From disc 4, previous lands on disc 3's last kept track, 999, and the log says tracks beyond
    // that were dropped.
    GoTo(4, 1);
    Type({Key::Num4});  // back to the big disc's last track
    EXPECT_EQ(cdc->GetDiscNumber(), 3);
    EXPECT_EQ(cdc->GetTrackNumber(), 999);
    EXPECT_EQ(Row(1).substr(0, 12), L"CD 3 999/999");
    EXPECT_NE(LogText().find("more than 999 tracks"), std::string::npos);
}

TEST_F(CDCTest, TracksNamedOutsideTheBmpOrNotInUtf8Play) {
    fs::path odd = root / "odd";
    WriteTone(odd / "04 caf\xE9.wav", 20, 300);
    WriteTone(odd / "05 \xF0\x9F\x8E\xB5.wav", 20, 400);
    Settings::CDs[3]->directory = Wide(odd);
    // Each track must play past 300 ms with no ERROR in the status row.
    for (int track : {1, 2}) {
        GoTo(4, track);
        PlayUntil(300);
        EXPECT_EQ(Row(1).find(L"ERROR"), std::wstring::npos) << track;
    }
}

TEST_F(CDCTest, ADiscThatCannotBeCheckedShowsAnErrorNotAnEmptyDisc) {
    // With fast load off the disc is checked through the player, which is removed here after the
    // player process was already started.
    Settings::fastLoadCD = false;
    fs::remove(root / "plugins/wavory_files/player/wavoryplayer");  // gone while the radio runs
    cdc->SwitchCD(2);
    Settle();
    // Only the first nine characters are compared; the error must show, and the check must not be
    // logged as a failed result.
    EXPECT_EQ(Row(1).substr(0, 9), L"CD 2 ERRO");
    EXPECT_EQ(LogText().find("NOT OK"), std::string::npos);
}

TEST_F(CDCTest, ADiscWhoseFolderIsGoneShowsEmptyWithoutTheLastTracksInformation) {
    // Disc 1's information is awaited first, so there is text that could linger on the next disc.
    ASSERT_TRUE(Until([&] { return !cdc->GetInfoText().empty(); }, 15, [&] { Tick(); }));
    fs::remove_all(root / "disc2");
    cdc->SwitchCD(2);
    Settle();
    EXPECT_EQ(Row(1).substr(0, 10), L"CD 2 EMPTY");
    // Every reading of the clock a second later: the information would have come round.
    static std::int64_t now;
    // Static so the capture-free lambda can use it. Each reading of the clock moves it 1000 ms on,
    // so across 20 ticks the information rotation would have come round many times.
    now = ClockWrapper::Now();
    ClockWrapper::SetTimeSource([] { return now += 1000; });
    for (int i = 0; i < 20; ++i) {
        Tick();
        EXPECT_EQ(Row(0), L"") << i;
    }
    // nullptr puts the real clock back for later tests.
    ClockWrapper::SetTimeSource(nullptr);
}

TEST_F(CDCTest, TypedNumbersStayOnTheDiscAndRespectTheDiscCount) {
    GoTo(2, 2);
    // One Enter opens track entry. On the 5-track disc, track 9 is ignored.
    Type({Key::Enter, Key::Num9, Key::Enter});  // track 9 of 5: nothing
    EXPECT_EQ(cdc->GetTrackNumber(), 2);
    Type({Key::Enter, Key::Num4, Key::Enter});
    EXPECT_EQ(cdc->GetTrackNumber(), 4);
    SetRepeat(CDCPlayOptions::RepeatDisc);
    // Under repeat-disc, the out-of-range 0 lands on the last track, 5, and 9 on the first.
    Type({Key::Enter, Key::Num0, Key::Enter});
    EXPECT_EQ(cdc->GetTrackNumber(), 5);
    Type({Key::Enter, Key::Num9, Key::Enter});
    EXPECT_EQ(cdc->GetTrackNumber(), 1);
    EXPECT_EQ(cdc->GetDiscNumber(), 2);

    // Disc entry: Enter, Enter, Enter; "1 2 3" keeps the last two digits: 23 of 4 discs.
    SetRepeat(CDCPlayOptions::RepeatOff);
    // "123" keeps "23", which is more than the 4 discs, so the disc stays 2.
    Type({Key::Enter, Key::Enter, Key::Enter, Key::Num1, Key::Num2, Key::Num3, Key::Enter});
    EXPECT_EQ(cdc->GetDiscNumber(), 2);
    Type({Key::Enter, Key::Enter, Key::Enter, Key::Num2, Key::Enter});  // the loaded disc
    // Typing the disc already loaded starts no new load.
    EXPECT_EQ(cdc->GetEvents() & CDC::LoadDisc, 0u);
    SetRepeat(CDCPlayOptions::RepeatAll);
    // Under repeat-all, 12 on four discs lands on disc 1, and the lock is released once the entry
    // ends.
    Type({Key::Enter, Key::Enter, Key::Enter, Key::Num1, Key::Num2, Key::Enter});
    EXPECT_EQ(cdc->GetDiscNumber(), 1);
    EXPECT_FALSE(Generic::TELVA_cancel_lock);
}

TEST_F(CDCTest, EnterCyclesTheEntryKindsAndAnEmptyDiscAsksForADisc) {
    // Enter cycles track, time and disc entry, then back to track; the lock is held the whole
    // time.
    const int order[] = {CDCEntry::Track, CDCEntry::Time, CDCEntry::Disc, CDCEntry::Track};
    for (int kind : order) {
        Press(Key::Enter);
        EXPECT_EQ(cdc->GetInputKind(), kind);
        EXPECT_TRUE(Generic::TELVA_cancel_lock);
    }
    Press(Key::Cancel);
    EXPECT_EQ(cdc->GetInputKind(), CDCEntry::None);
    EXPECT_FALSE(Generic::TELVA_cancel_lock);

    fs::create_directories(root / "empty");
    CD* empty = new CD();
    empty->useType = CD::kDirectory;
    empty->directory = Wide(root / "empty");
    Settings::CDs.push_back(empty);
    // Disc 5 is the empty folder added just above, so the changer shows it as empty.
    Type({Key::Enter, Key::Enter, Key::Enter, Key::Num5, Key::Enter});
    EXPECT_EQ(Row(1), L"CD 5 EMPTY");
    // On an empty disc Enter stays on disc entry, since only another disc can help; typing 1 then
    // loads disc 1.
    Press(Key::Enter);
    EXPECT_EQ(cdc->GetInputKind(), CDCEntry::Disc);
    Press(Key::Enter);
    EXPECT_EQ(cdc->GetInputKind(), CDCEntry::Disc);
    Type({Key::Num1, Key::Enter});
    EXPECT_EQ(Row(1).substr(0, 12), L"CD 1   1/  3");
}

TEST_F(CDCTest, MenuShowsItsEntriesAndHidesOnCancelOrAfterThreeSeconds) {
    // Num1 opens the menu on RANDOM and takes the Cancel key, Enter toggles the entry shown, and
    // Num1 moves to the next entry.
    Press(Key::Num1);
    EXPECT_EQ(Row(0), L"RANDOM OFF");
    EXPECT_TRUE(Generic::TELVA_cancel_lock);
    Press(Key::Enter);
    EXPECT_EQ(Row(0), L"RANDOM ON");
    Press(Key::Num1);
    Press(Key::Enter);
    EXPECT_EQ(Row(0), L"INTRO ON");
    Press(Key::Num1);
    EXPECT_EQ(Row(0), L"CLEAR ALL ");
    // CLEAR ALL turns random and intro off and closes the menu.
    Press(Key::Enter);
    EXPECT_FALSE(cdc->IsMenuShown());
    EXPECT_FALSE(cdc->IsRandom());
    EXPECT_FALSE(cdc->IsIntro());

    Press(Key::Num1);
    EXPECT_EQ(Row(0), L"REPEAT OFF");
    Press(Key::Cancel);
    EXPECT_FALSE(cdc->IsMenuShown());
    EXPECT_FALSE(Generic::TELVA_cancel_lock);

    Press(Key::Num1);
    // Without any key the menu closes by itself; 5 seconds leaves room above its three.
    EXPECT_TRUE(Until([&] { return !cdc->IsMenuShown(); }, 5, [&] { Tick(); }));
}

TEST_F(CDCTest, RandomPicksEveryTrackOfTheDiscAndOnlyTrackOneOfASingle) {
    Press(Key::Num1);
    Press(Key::Enter);  // RANDOM ON
    Press(Key::Cancel);
    GoTo(4, 1);
    // On the single-track disc 4, every random switch must land on track 1 whatever track is asked
    // for.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(cdc->SwitchTrack(7, true));
        EXPECT_EQ(cdc->GetTrackNumber(), 1);
    }
    cdc->SwitchCD(2);
    Settle();
    std::set<int> picked;
    // 300 random picks on the 5-track disc must reach all five tracks and never leave disc 2. The
    // chance of missing one given track is (4/5)^300.
    for (int i = 0; i < 300; ++i) {
        cdc->SwitchTrack(1, true);
        picked.insert(cdc->GetTrackNumber());
    }
    EXPECT_EQ(picked, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(cdc->GetDiscNumber(), 2);
}

TEST_F(CDCTest, AudioCDRemovedShowsTrayOpenAndReloadsWhenInserted) {
    // The fake reader answers for drive D only, with a two-track disc, so no real drive is read.
    platform::SetCdTocReader([](wchar_t letter) -> std::optional<platform::CdToc> {
        if (letter != L'D') return std::nullopt;
        return platform::CdToc{1, 2, {{1, false}, {2, false}}};
    });
    CD* audio = new CD();
    audio->useType = CD::kAudioCD;
    audio->cddaDriveLetter = L'D';
    Settings::CDs.push_back(audio);
    cdc->SwitchCD(5);
    Settle();
    EXPECT_EQ(cdc->GetTrackCount(), 2u);

    platform::WindowHandle watcher = cdc->GetMediaWatcher().GetHandle();
    ASSERT_NE(watcher, 0u);
    platform::DeviceBroadcastVolume volume;
    // In the volume unit mask bit 0 is A, so bit 4 is E, a drive this changer doesn't use; the
    // removal is ignored.
    volume.unitMask = 1u << 4;  // E: another drive
    platform::SendMessage(watcher, platform::WM_DEVICECHANGE, platform::DBT_DEVICEREMOVECOMPLETE,
                          reinterpret_cast<platform::LParam>(&volume));
    Tick();
    EXPECT_FALSE(cdc->IsTrayOpen());

    volume.unitMask = (1u << 3) | (1u << 4);  // D and E: the lowest, D, is reported
    platform::SendMessage(watcher, platform::WM_DEVICECHANGE, platform::DBT_DEVICEREMOVECOMPLETE,
                          reinterpret_cast<platform::LParam>(&volume));
    Tick();
    EXPECT_EQ(Row(1), L"CD 5 TRAY OPEN");
    EXPECT_NE(LogText().find("Disc ejected. Waiting for another disc..."), std::string::npos);

    // Arrival with the same mask reloads disc 5 from D with its two tracks again.
    platform::SendMessage(watcher, platform::WM_DEVICECHANGE, platform::DBT_DEVICEARRIVAL,
                          reinterpret_cast<platform::LParam>(&volume));
    Settle();
    EXPECT_FALSE(cdc->IsTrayOpen());
    EXPECT_EQ(cdc->GetTrackCount(), 2u);
    EXPECT_NE(LogText().find("Disc inserted"), std::string::npos);
}

// From here on the tracks really play: run under a PulseAudio sink (scripts/with-audio.sh).

TEST_F(CDCTest, RewindStopsPausedAtTheStartAndFastForwardRunsIntoTheNextTrack) {
    // From 2.5 s, Num7 rewinds to the start and leaves the player paused below 1000 ms. PAUSE
    // blinks, so the row is awaited for up to 3 s.
    PlayUntil(2500);
    Press(Key::Num7);
    EXPECT_TRUE(cdc->IsSeeking() || (cdc->GetEvents() & CDC::StartSeeking));
    ASSERT_TRUE(Until([&] { return !cdc->IsSeeking(); }, 10, [&] { Tick(); }));
    EXPECT_EQ(Generic::process->GetState(), PlayerState::Paused);
    EXPECT_LT(cdc->GetTimeMs(), 1000);
    EXPECT_TRUE(Until([&] { return Row(1) == L"CD 1   1/  3   PAUSE"; }, 3, [&] { Tick(); }));

    Press(Key::Num5);  // plays on
    // Num9 fast-forwards past the end of track 1 into track 2, after which seeking has ended.
    Press(Key::Num9);
    ASSERT_TRUE(Until([&] { return cdc->GetTrackNumber() == 2; }, 10, [&] { Tick(); }));
    Settle();
    EXPECT_FALSE(cdc->IsSeeking());
}

TEST_F(CDCTest, IntroPlaysTheFirstSecondsOfEachTrackUntilSeekingEndsIt) {
    // A 5-second intro. The time read just before track 2 starts must lie between 4.5 and 7
    // seconds, which allows for the tick and the player's own reporting.
    Settings::intro_sec = 5;
    Press(Key::Num1);
    Press(Key::Num1);
    Press(Key::Enter);  // INTRO ON
    Press(Key::Cancel);
    ASSERT_TRUE(cdc->IsIntro());
    int timeBeforeChange = 0;
    ASSERT_TRUE(Until([&] { return cdc->GetTrackNumber() == 2; }, 15,
                      [&] {
                          timeBeforeChange = cdc->GetTimeMs();
                          Tick();
                      }));
    EXPECT_GE(timeBeforeChange, 4500);
    EXPECT_LT(timeBeforeChange, 7000);
    // Seeking turns intro off.
    Press(Key::Num9);
    EXPECT_FALSE(cdc->IsIntro());
}

TEST_F(CDCTest, PreviousRestartsAfterThreeSecondsWhenSetAndResumeKeepsThePlace) {
    // With the setting on, previous after 3.5 s restarts track 4; pressed again near the start, it
    // goes to track 3.
    Settings::prevRestartsTrack = true;
    GoTo(2, 4);
    PlayUntil(3500);
    Type({Key::Num4});
    EXPECT_EQ(cdc->GetTrackNumber(), 4);  // restarted
    Type({Key::Num4});
    EXPECT_EQ(cdc->GetTrackNumber(), 3);  // within the first seconds: the previous track

    PlayUntil(2500);
    int left = cdc->GetTimeMs();
    // Leaving the mode and selecting it again must resume disc 2, track 3, and seek back to the
    // time it was left at.
    cdc->OnChangeMode();
    Tick();
    cdc->OnSelectMode();
    Settle();
    EXPECT_EQ(cdc->GetDiscNumber(), 2);
    EXPECT_EQ(cdc->GetTrackNumber(), 3);
    PlayUntil(left);
    EXPECT_NE(LogText().find("Changing time to"), std::string::npos);
}

// A disc or track that finishes loading while the game is paused must not start playing
// until the game resumes (also when the game was paused before the map loaded).
TEST_F(CDCTest, GamePauseHoldsAPlayThatComesWhileLoading) {
    // The player must be playing and then paused by the game pause before any change is started.
    auto state = [] { return Generic::process->GetState(); };
    ASSERT_TRUE(Until([&] { return state() == PlayerState::Playing; }, 15, [&] { Tick(); }));
    cdc->OnGamePause(true);
    ASSERT_TRUE(Until([&] { return state() == PlayerState::Paused; }, 5, [&] { Tick(); }));
    struct Change {
        const char* what;
        std::function<void()> start;
    } changes[] = {
        {"disc load", [&] { cdc->SwitchCD(2); }},
        {"track change", [&] { cdc->SwitchTrack(3, false); }},
    };
    // Counts the held-play log lines, moving one character past each hit; a rise means the latest
    // change's play was held.
    auto held = [&] {
        std::string log = LogText();
        int count = 0;
        for (std::size_t at = 0;
             (at = log.find("Game paused: playback waits", at)) != std::string::npos; ++at)
            ++count;
        return count;
    };
    for (const Change& change : changes) {
        int before = held();
        change.start();
        Settle();
        // Ticks until the new track is parsed and its play has come (and been held).
        ASSERT_TRUE(Until([&] { return held() > before; }, 15, [&] { Tick(); })) << change.what;
        // Ten more ticks check that the held play doesn't start later on.
        for (int i = 0; i < 10; ++i) Tick();
        EXPECT_NE(state(), PlayerState::Playing) << change.what;
    }
    // On resume the last change wins: disc 2, track 3 starts playing.
    cdc->OnGamePause(false);
    EXPECT_TRUE(Until([&] { return state() == PlayerState::Playing; }, 15, [&] { Tick(); }));
    EXPECT_EQ(cdc->GetDiscNumber(), 2);
    EXPECT_EQ(cdc->GetTrackNumber(), 3);
}

// The changer in the radio, whose tick tells the mode of a game pause only after the mode's
// work: a pause reported between the key and the tick that loads the track (and, the parse
// being quick, plays it) must still hold the play.
class CDCInRadioTest : public SimDirTest {};

TEST_F(CDCInRadioTest, GamePauseReportedBeforeTheTrackLoadsHoldsItsPlay) {
    // One disc of two tracks, so Num6 has a second track to move to.
    for (int t = 1; t <= 2; ++t)
        WriteTone(root / "disc" / ("t" + std::to_string(t) + ".wav"), 20, 300 + 200 * t);
    CD* cd = new CD();
    cd->useType = CD::kDirectory;
    cd->directory = Wide(root / "disc");
    Settings::CDs.push_back(cd);
    Settings::fastLoadCD = true;
    Settings::startupModeIndex = 0;
    Settings::pauseOnGamePause = true;
    HWNDWrapper::RegisterWindowClass();
    // A named mutex under a fresh random name is created before the Radio and kept until the test
    // ends.
    Generic::mutexRandomName = "wct" + std::to_string(std::random_device()());
    bool existed = false;
    auto mutex = platform::NamedMutex::Create(Generic::mutexRandomName, existed);
    {
        // The radio lives in this block and is gone before the player process is deleted after it.
        Radio radio;
        Generic::radio = &radio;
        auto tick = [&] { radio.TimerTick(); };
        auto state = [] {
            return Generic::process ? Generic::process->GetState() : PlayerState::Unknown;
        };
        EXPECT_TRUE(Until([&] { return state() == PlayerState::Playing; }, 15, tick));
        radio.GetInputSource(0)->SendKey(Key::Num6);
        // The key is taken on this tick, and the pause is reported before the tick that loads the
        // track.
        tick();  // takes the key
        radio.SetGamePause(true);
        EXPECT_TRUE(Until(
            [&] { return LogText().find("Game paused: playback waits") != std::string::npos; }, 15,
            tick));
        // Ten ticks after the hold check that the play stays held until SetGamePause(false).
        for (int i = 0; i < 10; ++i) tick();
        EXPECT_NE(state(), PlayerState::Playing);
        radio.SetGamePause(false);
        EXPECT_TRUE(Until([&] { return state() == PlayerState::Playing; }, 15, tick));
        EXPECT_NE(LogText().find("Changing to track 2"), std::string::npos);
        Generic::radio = nullptr;
    }
    delete Generic::process;
    Generic::process = nullptr;
}

// The menu hidden by a track change gives the Cancel key back to the vehicle.
TEST_F(CDCTest, TrackChangeThatHidesTheMenuReleasesCancel) {
    Press(Key::Num1);
    ASSERT_TRUE(cdc->IsMenuShown());
    ASSERT_TRUE(Generic::TELVA_cancel_lock);
    cdc->SwitchTrack(2, false);
    Settle();
    EXPECT_FALSE(cdc->IsMenuShown());
    EXPECT_FALSE(Generic::TELVA_cancel_lock);
}

TEST(MediaWatchTest, PolledDrivesPostArrivalAndRemovalWithTheirLetter) {
    HWNDWrapper::RegisterWindowClass();
    // Static so the capture-free probe can read it, and atomic so the test's writes are seen
    // wherever the probe runs. The probe reports a disc only in F, polled every 20 ms.
    static std::atomic<bool> discInF{false};
    platform::SetMediaPollInterval(20);
    platform::SetMediaPresenceProbe([](wchar_t letter) { return letter == L'F' && discInF; });
    struct Recorder {
        // Insertions record the letter as given, removals in lowercase, so "Ff" means one arrival
        // and then one removal, in that order.
        static void Insert(wchar_t letter, void* data) {
            static_cast<std::wstring*>(data)->push_back(letter);
        }
        static void Remove(wchar_t letter, void* data) {
            static_cast<std::wstring*>(data)->push_back(
                static_cast<wchar_t>(std::towlower(letter)));
        }
    };
    std::wstring seen;
    {
        MediaWatcher watcher;
        ASSERT_TRUE(watcher.Create(L"DummyMediaWatcher", 0, 0, 0, 0, 0, 0, 0));
        watcher.SetUserData(&seen);
        watcher.SetMediaInsertEventHandler(&Recorder::Insert);
        watcher.SetMediaRemoveEventHandler(&Recorder::Remove);
        // The watcher first polls with F empty, so the disc set next counts as a change.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        discInF = true;
        EXPECT_TRUE(
            SimDirTest::Until([&] { return seen == L"F"; }, 5, [] { platform::PumpMessages(); }));
        discInF = false;
        EXPECT_TRUE(
            SimDirTest::Until([&] { return seen == L"Ff"; }, 5, [] { platform::PumpMessages(); }));
    }
    // The probe and the poll interval go back to their defaults once the watcher in the block
    // above is destroyed.
    platform::SetMediaPresenceProbe(nullptr);
    platform::SetMediaPollInterval(1000);
}

}  // namespace
