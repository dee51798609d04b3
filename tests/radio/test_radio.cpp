/*
 * Runs the whole Radio in a temporary working directory with its own log, with test_player.sh
 * copied under the backend's default file name. The fixture builds three TestModes through the
 * factory the Radio is given and feeds keys through the Radio's two input sources. Each TimerTick
 * follows a 100 ms advance of a FakeClock, and both LCD rows are read back joined by '|'. The
 * tests follow the screens, the journal of mode calls, the log, the panel lights and the player
 * process. They cover menus, volume changes, mode switches, a crash and a missing player.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "../config/TempDir.h"
#include "FakeClock.h"
#include "TestMode.h"
#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "platform/fs.h"
#include "platform/keyboard.h"
#include "radio/PanelLights.h"
#include "radio/Radio.h"

namespace {

namespace fs = std::filesystem;
using Journal = std::vector<std::string>;

// Records the last state given to each of the three LEDs and the last mode name, so tests can read
// what the panel shows.
class LightRecorder : public PanelLights {
public:
    void SetLED(int index, bool on) override { lights[index] = on; }
    void SetModeName(const std::wstring& name) override { mode = name; }
    bool lights[3] = {false, false, false};
    std::wstring mode;
};

// A simulator directory with the test player in the player's place, and a radio with three
// test modes like the real ones: "CD changer", "Internet radio" and "AUX" (disabled).
class RadioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The working directory is saved and moved into the temporary directory, so plugins/ and
        // the player copied into it sit under the directory the Radio runs in. TearDown moves
        // back.
        previousDirectory = platform::GetCurrentDirectory();
        ASSERT_TRUE(platform::SetCurrentDirectory(temp.path().string()));
        fs::path plugins = temp.path() / "plugins";
        player = fs::path(plugins.string() + "/" + ToUtf8(libVLCProcess::GetDefaultFileName()));
        fs::create_directories(player.parent_path());
        // The script takes the backend's default file name, so the Radio starts it as its player.
        fs::copy_file(fs::path(WAVORY_SOURCE_DIR) / "tests/radio/test_player.sh", player);
        LoggerInitAt((temp.path() / "wavory.log").string());
        Settings::ResetToInitialValues();
        Settings::startupModeIndex = 0;
        // Static state in Generic is set as well: a fixed mutex name and a released cancel lock.
        Generic::mutexRandomName = "radiotest0";
        Generic::TELVA_cancel_lock = false;
    }
    void TearDown() override {
        // The radio goes before the process; the process is then deleted and nulled so the next
        // start creates a new one.
        radio.reset();
        delete Generic::process;
        Generic::process = nullptr;
        Settings::ResetToInitialValues();
        platform::SetCurrentDirectory(previousDirectory);
    }

    static std::string ToUtf8(const std::wstring& text) { return {text.begin(), text.end()}; }

    void StartRadio() {
        // The factory returns the modes to the Radio and also keeps raw pointers in the fixture,
        // for setting flags and reading counters.
        radio = std::make_unique<Radio>([this] {
            std::vector<RazorOraeClass*> modes;
            for (auto name : {L"CD changer", L"Internet radio", L"AUX"}) {
                this->modes.push_back(new TestMode(name, journal));
                modes.push_back(this->modes.back());
            }
            // Only Internet radio has the simulator station, and AUX refuses to be selected.
            this->modes[1]->hasStation = true;
            this->modes[2]->selectable = false;
            return modes;
        });
        // The startup calls are cleared so the journal holds only what a test causes.
        journal.clear();
    }
    void Press(KeyCode key, int source = 0) {
        // Source 1 is sent keys directly. Source 0 is given the key and a new event number, which
        // is how it tells a press.
        if (source == 1) {
            radio->GetInputSource(1)->SendKey(key);
            return;
        }
        radio->GetInputSource(0)->SetKeyPressed(key);
        // Numbers start above 10000 and rise with every press, so each one differs from the one
        // written before.
        radio->GetInputSource(0)->SetKeyEventRandom(10000 + ++eventNumber);
    }
    // One tick of 100 ms; returns both rows as the simulator reads them.
    std::wstring Tick() {
        // Each tick is 100 ms, so 50 ticks make five seconds.
        clock.Advance(100);
        radio->TimerTick();
        wchar_t top[21], bottom[21];
        radio->GetLCD()->CopyRow(0, top);
        radio->GetLCD()->CopyRow(1, bottom);
        return std::wstring(top) + L"|" + std::wstring(bottom);
    }
    std::wstring PressAndTick(KeyCode key) {
        Press(key);
        return Tick();
    }
    // Pads both rows to 20 characters as CopyRow does, so expectations can be written short.
    static std::wstring Rows(const std::wstring& top, const std::wstring& bottom) {
        std::wstring a = top, b = bottom;
        a.resize(20, L' ');
        b.resize(20, L' ');
        return a + L"|" + b;
    }
    // Reads the whole log file as bytes so it can be searched for messages.
    std::string LogText() const {
        std::ifstream file(temp.path() / "wavory.log", std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    bool Journaled(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }

    TempDir temp;
    FakeClock clock;
    std::string previousDirectory;
    fs::path player;
    Journal journal;
    std::vector<TestMode*> modes;
    std::unique_ptr<Radio> radio;
    int eventNumber = 0;
};

TEST_F(RadioTest, RadioMenuAndVersionScreen) {
    StartRadio();
    EXPECT_FALSE(radio->IsBackendFailed());
    // The first tick composes the current mode's screen.
    EXPECT_EQ(Tick(), Rows(L"CD changer", L"TRACK "));

    for (int i = 0; i < 2; ++i) {
        // F2 opens the radio menu, and a second F2 keeps it open.
        EXPECT_EQ(PressAndTick(Key::F2), Rows(L"RADIO MENU", L"1. VERSION INFO"));
    }
    // While the menu is open the cancel lock is set, and the current mode has been told with
    // OnRadioMenu.
    EXPECT_TRUE(Generic::TELVA_cancel_lock);
    EXPECT_TRUE(Journaled("CD changer:OnRadioMenu"));

    const std::vector<std::wstring> lines = {L"WAVORY FOR OMSI 2",    L"VERSION: ",
                                             L"BACKEND VER.:1.0.0.0", L"LIBVLC VER.: 3.0.99.0",
                                             L"PRESS CANCEL TO QUIT", L"WAVORY FOR OMSI 2"};
    // Each Enter shows the next version line, and after the fifth it comes back to the first. A
    // line longer than the row is cut: the 21-character LIBVLC line shows its first 20.
    for (const std::wstring& line : lines) {
        std::wstring rows = PressAndTick(Key::Enter);
        EXPECT_EQ(rows.substr(0, 21), L"VERSION INFO        |");
        EXPECT_EQ(rows.substr(21, line.size()), line.substr(0, 20));  // cut to the row
    }
    // Cancel goes back one level: from the version screen to the menu, then from the menu to the
    // mode, which releases the lock.
    EXPECT_EQ(PressAndTick(Key::Cancel), Rows(L"RADIO MENU", L"1. VERSION INFO"));
    EXPECT_EQ(PressAndTick(Key::Cancel), Rows(L"CD changer", L"TRACK "));
    EXPECT_FALSE(Generic::TELVA_cancel_lock);
    // No key reached the mode while the menu was taking them.
    for (const std::string& entry : journal) EXPECT_EQ(entry.find("OnKey"), std::string::npos);
    // Each key is logged with its name and code.
    EXPECT_NE(LogText().find("Key no. F2 (13)"), std::string::npos);
}

TEST_F(RadioTest, VolumeScreenStandsFiveSecondsAfterTheLastChange) {
    StartRadio();  // volume 60, step 3
    // Num2 raises the volume, and the top row shows it; the bottom row keeps the mode's text.
    EXPECT_EQ(PressAndTick(Key::Num2), Rows(L"VOLUME 21", L"TRACK "));
    // After 3.9 s the volume screen still stands, and the next change starts the five seconds
    // again.
    for (int i = 0; i < 39; ++i) Tick();
    EXPECT_EQ(PressAndTick(Key::Num2), Rows(L"VOLUME 22", L"TRACK "));
    // The press tick and the next 49 ticks show the volume, which is 50 ticks or 5 s. The 50th
    // tick after the press goes back to the mode's name.
    for (int i = 0; i < 49; ++i) EXPECT_EQ(Tick(), Rows(L"VOLUME 22", L"TRACK "));
    EXPECT_EQ(Tick(), Rows(L"CD changer", L"TRACK "));
    // Num8 lowers the shown level by one.
    EXPECT_EQ(PressAndTick(Key::Num8), Rows(L"VOLUME 21", L"TRACK "));
    EXPECT_TRUE(Journaled("CD changer:OnKey 2"));  // the mode saw it first
}

TEST_F(RadioTest, VolumeLevelIsRightAlignedInTwoPlaces) {
    struct Case {
        unsigned rangeType;
        int initialVolume;
        std::wstring shown;
    };
    // The player reads its starting volume from a file beside it. Each case restarts both radio
    // and player, so the file and the range type are read at start. The level fills two places, so
    // 6 shows as ' 6'.
    const std::vector<Case> cases = {{2, 95, L"VOLUME 20"}, {0, 17, L"VOLUME  6"}};
    for (const Case& c : cases) {
        radio.reset();
        delete Generic::process;
        Generic::process = nullptr;
        Settings::volumeRangeType = c.rangeType;
        std::ofstream(player.parent_path() / "initial_volume") << c.initialVolume;
        StartRadio();
        EXPECT_EQ(PressAndTick(Key::Num2), Rows(c.shown, L"TRACK ")) << c.initialVolume;
    }
}

TEST_F(RadioTest, SourceKeySwitchesModesUnlessAnEntryTakesIt) {
    StartRadio();
    // With AUX refused, the source key goes from CD changer to Internet radio and back to CD
    // changer.
    EXPECT_EQ(PressAndTick(Key::F3_SRC), Rows(L"Internet radio", L"TRACK "));
    EXPECT_EQ(PressAndTick(Key::F3_SRC), Rows(L"CD changer", L"TRACK "));  // AUX refuses

    PressAndTick(Key::F1);  // the mode starts a number entry
    EXPECT_EQ(PressAndTick(Key::Num2), Rows(L"CD changer", L"INPUT 2"));
    // While the entry runs, it takes the source key, and no switch happens.
    EXPECT_EQ(PressAndTick(Key::F3_SRC), Rows(L"CD changer", L"INPUT 2"));
    PressAndTick(Key::Enter);
    EXPECT_EQ(modes[0]->lastInput, "2");
    // After Enter the entry is over, so Num2 is a volume key again.
    EXPECT_EQ(PressAndTick(Key::Num2), Rows(L"VOLUME 21", L"TRACK "));
    EXPECT_EQ(PressAndTick(Key::F3_SRC), Rows(L"Internet radio", L"TRACK "));
    EXPECT_EQ(radio->GetStatus(), Normal);
}

TEST_F(RadioTest, OneKeyPerTickScriptFirst) {
    StartRadio();
    // Keys wait in both sources at once. Each tick takes one, source 0's first and source 1's on
    // the next tick.
    Press(Key::F2, 1);
    Press(Key::F3_SRC, 0);
    EXPECT_EQ(Tick(), Rows(L"Internet radio", L"TRACK "));
    EXPECT_EQ(Tick(), Rows(L"RADIO MENU", L"1. VERSION INFO"));
    // Both keys have been used, so no source has one to offer.
    EXPECT_EQ(radio->SelectInputSource(), nullptr);
    // Only sources 0 and 1 exist.
    EXPECT_EQ(radio->GetInputSource(2), nullptr);
    EXPECT_EQ(radio->GetInputSource(-1), nullptr);
}

// A press from either source or the media key asks for a tick at once; the tick after the one
// that took a key comes at once too (it carries out what the key asked for), and then the
// radio falls back to the timer's period.
TEST_F(RadioTest, KeysAskForATickAtOnceAndOneMoreAfterIt) {
    StartRadio();
    int arrivals = 0;
    // The callback counts each time the Radio reports that a key arrived.
    radio->SetOnKeyArrived([&] { ++arrivals; });
    Tick();
    EXPECT_EQ(radio->NextTickDelayMs(), Radio::kTickMs);
    Press(Key::F2, 1);
    Press(Key::F3_SRC, 0);
    // Writing the unchanged event number again is not a press, so the arrivals stay at 2.
    radio->GetInputSource(0)->SetKeyEventRandom(10000 + eventNumber);  // every frame: no press
    EXPECT_EQ(arrivals, 2);
    EXPECT_EQ(radio->NextTickDelayMs(), 0);
    struct Step {
        const wchar_t* rows;
        int nextDelayMs;
    } steps[] = {
        {L"Internet radio", 0},  // the script's key; the panel's still waits
        {L"RADIO MENU", 0},      // the panel's key; its work goes out in the next tick
        {L"RADIO MENU", Radio::kTickMs},
    };
    // Source 0's key is taken in the first tick and source 1's in the second. One more tick at
    // once carries out the menu before the delay returns to kTickMs.
    for (const Step& step : steps) {
        EXPECT_EQ(Tick().substr(0, std::wcslen(step.rows)), step.rows);
        EXPECT_EQ(radio->NextTickDelayMs(), step.nextDelayMs) << "after " << step.rows;
    }
    Settings::enablePlayPauseKey = true;
    // The media key counts only when it is enabled, and a press is latched until a tick takes it.
    platform::InjectKeyPress(platform::VK_MEDIA_PLAY_PAUSE);
    EXPECT_TRUE(radio->PollMediaKey());
    EXPECT_TRUE(radio->PollMediaKey());  // latched until the tick, and told once
    EXPECT_EQ(arrivals, 3);
    EXPECT_EQ(radio->NextTickDelayMs(), 0);
    Tick();
    EXPECT_TRUE(Journaled("Internet radio:OnPlayPauseKey"));
    EXPECT_FALSE(radio->PollMediaKey());
    EXPECT_EQ(radio->NextTickDelayMs(), 0);  // what the mode made of it goes out now
    Tick();
    EXPECT_EQ(radio->NextTickDelayMs(), Radio::kTickMs);
}

TEST_F(RadioTest, GamePauseReachesTheModeOnlyWhenEnabled) {
    StartRadio();
    // The pause starts while pauseOnGamePause is off, so the mode is not told.
    radio->SetGamePause(true);
    Tick();
    Settings::pauseOnGamePause = true;  // enabled while paused: the pause was already taken
    Tick();
    EXPECT_FALSE(Journaled("CD changer:OnGamePause 1"));
    // The end of the pause reaches the mode, as OnGamePause 0, because the setting is now on.
    radio->SetGamePause(false);
    Tick();
    EXPECT_TRUE(Journaled("CD changer:OnGamePause 0"));
    EXPECT_NE(LogText().find("Pause state changed..."), std::string::npos);
}

TEST_F(RadioTest, MediaKeyIsTakenEveryTickAndActedOnWhenEnabled) {
    StartRadio();
    platform::InjectKeyPress(platform::VK_MEDIA_PLAY_PAUSE);
    // A press made while the key is disabled is still taken by that tick, so enabling the key
    // later does not replay it.
    Tick();
    Settings::enablePlayPauseKey = true;
    Tick();
    EXPECT_FALSE(Journaled("CD changer:OnPlayPauseKey"));
    platform::InjectKeyPress(platform::VK_MEDIA_PLAY_PAUSE);
    Tick();
    EXPECT_TRUE(Journaled("CD changer:OnPlayPauseKey"));
    EXPECT_NE(LogText().find("Play/pause key pressed"), std::string::npos);
}

TEST_F(RadioTest, LightsFollowThePlayer) {
    StartRadio();
    LightRecorder recorder;
    radio->SetPanelLights(&recorder);
    // After the first tick lights 0 and 1 are on and light 2 is off, and the panel shows the
    // current mode's name.
    Tick();
    EXPECT_TRUE(recorder.lights[0]);
    EXPECT_TRUE(recorder.lights[1]);  // the streams are asked once playback has begun
    EXPECT_FALSE(recorder.lights[2]);
    EXPECT_EQ(recorder.mode, L"CD changer");
    PressAndTick(Key::F3_SRC);
    EXPECT_EQ(recorder.mode, L"Internet radio");
}

// libVLC reports a stereo FLAC as four channels until it plays, and a medium without streams
// answers a count of 0: the lights must show what plays, not what was parsed or played before.
TEST_F(RadioTest, StereoLightFollowsTheStreamsOncePlaying) {
    fs::path dir = player.parent_path();
    // The player answers from files in its directory: 'state' gives the playback state, and
    // 'tracks' gives the stream list with the count first.
    auto reply = [&](const char* file, const std::string& text) {
        std::ofstream(dir / file) << text;
    };
    reply("state", "1\n");  // opening
    reply("tracks", "1\naudio 4 44100\n");
    StartRadio();
    LightRecorder recorder;
    radio->SetPanelLights(&recorder);
    // Track info is read while the player is still opening, and light 0 stays off after the tick.
    radio->UpdateTrackInfo();  // as the changer does when the parse is done
    Tick();
    EXPECT_FALSE(recorder.lights[0]);
    // Once the player reports two channels, the stereo light comes on.
    reply("state", "3\n");
    reply("tracks", "1\naudio 2 44100\n");
    Tick();
    EXPECT_TRUE(recorder.lights[0]);
    EXPECT_TRUE(recorder.lights[1]) << "stereo once playing";
    EXPECT_FALSE(recorder.lights[2]);

    // A medium with no streams answers a count of 0. After it plays, stereo is off, not kept from
    // the earlier track.
    reply("state", "5\n");
    reply("tracks", "0\n");
    Tick();
    reply("state", "3\n");
    Tick();
    EXPECT_TRUE(recorder.lights[0]);
    EXPECT_FALSE(recorder.lights[1]) << "a medium without streams shows no stereo";
    EXPECT_FALSE(recorder.lights[2]);
}

TEST_F(RadioTest, CrashedPlayerIsRestartedAndTheModeResumes) {
    StartRadio();
    Tick();
    // The first player's process id is kept, to show that a new process is started.
    int firstPlayer = Generic::process->GetProcessId();
    Generic::process->Terminate();
    journal.clear();
    // The tick finds the player gone. The mode still gets its timer tick, the crash is logged, and
    // the mode is left and entered again on the restarted player.
    Tick();
    EXPECT_NE(LogText().find("backend player crashed"), std::string::npos);
    EXPECT_EQ(journal, (Journal{"CD changer:OnTimerTick", "CD changer:OnChangeMode",
                                "CD changer:OnSelectMode"}));
    EXPECT_FALSE(radio->IsBackendFailed());
    EXPECT_NE(Generic::process->GetProcessId(), firstPlayer);
    EXPECT_EQ(PressAndTick(Key::Num2), Rows(L"VOLUME 21", L"TRACK "));
}

// Work of a mode that is not current (the internet radio's station 0 search while only the CD
// changer runs) goes on every tick, also while the player has failed.
TEST_F(RadioTest, EveryModeGetsItsBackgroundTick) {
    StartRadio();
    // Each TimerTick gives every mode a background tick, current or not, while OnTimerTick reaches
    // only the current mode.
    Tick();
    Tick();
    for (TestMode* mode : modes) EXPECT_EQ(mode->backgroundTicks, 2);
    EXPECT_FALSE(Journaled("Internet radio:OnTimerTick"));
}

TEST_F(RadioTest, WithoutAPlayerOnlyTheErrorStands) {
    // Without the player file the backend cannot be created.
    fs::remove(player);
    StartRadio();
    EXPECT_TRUE(radio->IsBackendFailed());
    EXPECT_NE(LogText().find("Backend create failed"), std::string::npos);
    // Menu, volume and source keys all leave the error screen as it is, and no mode gets a timer
    // tick.
    for (KeyCode key : {Key::F2, Key::Num2, Key::F3_SRC}) {
        EXPECT_EQ(PressAndTick(key), Rows(L"", L"BACKEND ERROR"));
    }
    for (const std::string& entry : journal)
        EXPECT_EQ(entry.find("OnTimerTick"), std::string::npos);
    EXPECT_FALSE(radio->IsPlaying());
}

TEST_F(RadioTest, OneRadioPerProcessAndTheStationKey) {
    StartRadio();
    // Only one Radio may exist at a time in the process, so constructing a second one throws.
    EXPECT_THROW(Radio([] { return std::vector<RazorOraeClass*>{}; }), std::runtime_error);
    // The station goes to Internet radio, the mode with hasStation, which is entered by leaving CD
    // changer and selecting it.
    radio->StartOMSIRadioStation();
    EXPECT_EQ(radio->GetModeManager()->GetCurrentIndex(), 1);
    EXPECT_EQ(journal, (Journal{"CD changer:OnChangeMode", "Internet radio:OnSelectMode",
                                "Internet radio:SwitchToOMSIRadioStation"}));
    // A status of 7 is not taken, and the status stays Normal.
    radio->SetStatus(7);
    EXPECT_EQ(radio->GetStatus(), Normal);
}

}  // namespace
