/*
 * Checks how RazorOraeManager picks, switches and enters modes. Each TestMode writes every call it
 * receives into a shared journal, so tests can compare the order of calls. Settings are reset
 * around each test because startupModeIndex is static and the manager writes it back. The manager
 * deletes its modes in the order they were added when it is destroyed. The tests keep only raw
 * pointers to them, to set flags.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestMode.h"
#include "config/Settings.h"
#include "radio/RazorOraeManager.h"

namespace {

using Journal = std::vector<std::string>;

class ModeManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::ResetToInitialValues(); }
    void TearDown() override { Settings::ResetToInitialValues(); }

    // Three modes like the radio's: A, B and C, where C can be refused.
    void Build(int startupIndex) {
        // Assigning here destroys any earlier manager and the modes it held. Callers clear modes
        // first so that indexes 0 to 2 point at the new ones.
        manager = std::make_unique<RazorOraeManager>();
        for (auto name : {L"A", L"B", L"C"}) {
            modes.push_back(new TestMode(name, journal));
            manager->AddMode(modes.back());
        }
        Settings::startupModeIndex = startupIndex;
        // Every mode gets OnPluginStartup in order before the startup mode is entered with
        // OnSelectMode.
        manager->DoOnPluginStartupAllModes();
        manager->InitStartupMode();
    }
    std::wstring Current() const { return manager->GetCurrentMode()->GetName(); }

    Journal journal;
    std::vector<TestMode*> modes;
    std::unique_ptr<RazorOraeManager> manager;
};

TEST_F(ModeManagerTest, StartsInTheConfiguredModeOrTheFirst) {
    Build(1);
    EXPECT_EQ(journal, (Journal{"A:OnPluginStartup", "B:OnPluginStartup", "C:OnPluginStartup",
                                "B:OnSelectMode"}));
    EXPECT_EQ(manager->GetCurrentIndex(), 1);

    // Indexes outside 0..2 fall back to the first mode, and the setting is rewritten to 0.
    for (int index : {7, -1}) {
        modes.clear();
        journal.clear();
        Build(index);
        EXPECT_EQ(Current(), L"A");
        EXPECT_EQ(Settings::startupModeIndex, 0);
    }
    manager->SwitchToNextMode();
    EXPECT_EQ(Current(), L"B");

    // A manager without modes has no startup or current mode, and the calls that would choose one
    // leave it so.
    RazorOraeManager empty;
    EXPECT_EQ(empty.GetStartupMode(), nullptr);
    empty.InitStartupMode();
    empty.SwitchToNextMode();
    EXPECT_EQ(empty.GetCurrentMode(), nullptr);
}

TEST_F(ModeManagerTest, StartupIgnoresCanSelectButSwitchingHonoursIt) {
    modes.clear();
    Build(2);
    // C is refused only from here on; it was entered at startup, before the flag changed.
    modes[2]->selectable = false;  // like AUX while disabled
    EXPECT_EQ(Current(), L"C");
    manager->SwitchToNextMode();
    EXPECT_EQ(Current(), L"A");
    manager->SwitchToNextMode();
    manager->SwitchToNextMode();
    EXPECT_EQ(Current(), L"A");  // C is passed over

    journal.clear();
    // A refused index or an out-of-range one leaves the current mode unchanged and calls nothing.
    manager->SetCurrentMode(2);
    manager->SetCurrentMode(3);
    manager->SetCurrentMode(-1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Current(), L"A");

    manager->SetCurrentMode(0);  // the current one again: left and re-entered
    // Switching calls OnChangeMode on the mode being left, then OnSelectMode on the one entered,
    // even when both are A.
    EXPECT_EQ(journal, (Journal{"A:OnChangeMode", "A:OnSelectMode"}));
}

TEST_F(ModeManagerTest, SwitchReentersTheCurrentModeWhenNoOtherQualifies) {
    Build(0);
    modes[1]->selectable = false;
    modes[2]->selectable = false;
    journal.clear();
    // With B and C refused, the search comes back round to A, which is left and entered again.
    manager->SwitchToNextMode();
    EXPECT_EQ(Current(), L"A");
    EXPECT_EQ(journal, (Journal{"A:OnChangeMode", "A:OnSelectMode"}));

    modes[0]->selectable = false;  // not even the current one: still ends, on it
    manager->SwitchToNextMode();
    EXPECT_EQ(Current(), L"A");
}

TEST_F(ModeManagerTest, SkippedModesArePassedOver) {
    manager = std::make_unique<RazorOraeManager>();
    manager->AddMode(new TestMode(L"A", journal));
    // A TestMode built with true is passed over by SwitchToNextMode.
    manager->AddMode(new TestMode(L"Hidden", journal, true));
    manager->AddMode(new TestMode(L"C", journal));
    Settings::startupModeIndex = 0;
    // No OnPluginStartup is sent here; InitStartupMode alone chooses A.
    manager->InitStartupMode();
    manager->SwitchToNextMode();
    EXPECT_EQ(Current(), L"C");
    manager->SwitchToNextMode();
    EXPECT_EQ(Current(), L"A");
}

// The station goes to the mode that has it, wherever it stands; a mode that refuses to become
// current still plays it, and without such a mode nothing happens.
TEST_F(ModeManagerTest, TheSimulatorStationGoesToTheModeThatHasIt) {
    Build(0);
    journal.clear();
    // No mode has the station yet, so nothing is called.
    manager->StartOMSIRadioStation();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Current(), L"A");

    modes[2]->hasStation = true;
    // C is entered through the same leave-and-enter calls before it is told to play the station.
    manager->StartOMSIRadioStation();
    EXPECT_EQ(journal, (Journal{"A:OnChangeMode", "C:OnSelectMode", "C:SwitchToOMSIRadioStation"}));
    EXPECT_EQ(manager->GetCurrentIndex(), 2);

    manager->SetCurrentMode(0);
    modes[2]->selectable = false;
    journal.clear();
    // C refuses to become current, so only the station call reaches it and A stays current.
    manager->StartOMSIRadioStation();
    EXPECT_EQ(journal, (Journal{"C:SwitchToOMSIRadioStation"}));
    EXPECT_EQ(Current(), L"A");
}

TEST_F(ModeManagerTest, FindsAndVisitsModesInOrder) {
    Build(0);
    EXPECT_EQ(manager->GetModeByName(L"B"), modes[1]);
    // Names are compared exactly, case included.
    EXPECT_EQ(manager->GetModeByName(L"b"), nullptr);

    struct Visit {
        std::vector<std::wstring> names;
        std::wstring stopAt;
    } visit{{}, L"B"};
    // The callback gets the context pointer back and returns true to stop. Stopping at B means C
    // is never visited.
    manager->EnumModes(
        [](RazorOraeClass* mode, void* context) {
            auto* v = static_cast<Visit*>(context);
            v->names.push_back(mode->GetName());
            return mode->GetName() == v->stopAt;
        },
        &visit);
    EXPECT_EQ(visit.names, (std::vector<std::wstring>{L"A", L"B"}));
    // A null callback is accepted.
    manager->EnumModes(nullptr, &visit);

    journal.clear();
    // Destroying the manager deletes every mode in the order it was added.
    manager.reset();
    EXPECT_EQ(journal, (Journal{"A:deleted", "B:deleted", "C:deleted"}));
}

TEST_F(ModeManagerTest, AnActiveEntryTakesEveryKey) {
    Build(0);
    TestMode* mode = modes[0];
    // With no entry running, HandleKeyAndInput returns false for F3_SRC.
    EXPECT_FALSE(mode->HandleKeyAndInput(Key::F3_SRC));
    EXPECT_TRUE(mode->HandleKeyAndInput(Key::F1));  // starts the entry
    // While the entry runs every key is taken, but only digits are kept: 2, F3, 8 and F2 give 28.
    for (KeyCode key : {Key::Num2, Key::F3_SRC, Key::Num8, Key::F2}) {
        EXPECT_TRUE(mode->HandleKeyAndInput(key));
    }
    journal.clear();
    EXPECT_TRUE(mode->HandleKeyAndInput(Key::Enter));
    EXPECT_EQ(journal, (Journal{"A:OnInputDone 28"}));
    EXPECT_FALSE(mode->IsEntering());
    // Once the entry is done, a digit is no longer taken.
    EXPECT_FALSE(mode->HandleKeyAndInput(Key::Num2));

    mode->HandleKeyAndInput(Key::F1);
    mode->HandleKeyAndInput(Key::Num5);
    journal.clear();
    EXPECT_TRUE(mode->HandleKeyAndInput(Key::Cancel));
    EXPECT_EQ(journal, (Journal{"A:OnInputAbort"}));
    EXPECT_FALSE(mode->IsEntering());

    mode->AbortInput();  // the host's abort request without an entry is harmless
    EXPECT_FALSE(mode->IsEntering());
}

TEST_F(ModeManagerTest, EnterOnAnEmptyEntryAsksForTheNextItem) {
    Build(0);
    TestMode* mode = modes[0];
    mode->HandleKeyAndInput(Key::F1);
    journal.clear();
    // Enter with no digits does not finish the entry. It asks the mode for the next item, and the
    // entry stays open.
    mode->HandleKeyAndInput(Key::Enter);
    EXPECT_EQ(journal, (Journal{"A:OnInputNext"}));
    EXPECT_TRUE(mode->IsEntering());
    mode->HandleKeyAndInput(Key::Num4);  // the entry is still complete: done at once
    EXPECT_EQ(journal.back(), "A:OnInputDone 4");

    // Cancel leaves such an entry, complete or not.
    mode->HandleKeyAndInput(Key::F1);
    mode->HandleKeyAndInput(Key::Enter);
    journal.clear();
    EXPECT_TRUE(mode->HandleKeyAndInput(Key::Cancel));
    EXPECT_EQ(journal, (Journal{"A:OnInputAbort"}));
    EXPECT_FALSE(mode->IsEntering());

    // When the mode clears the entry in OnInputNext, a digit that follows is simply collected and
    // the entry goes on.
    mode->clearOnInputNext = true;
    mode->HandleKeyAndInput(Key::F1);
    mode->HandleKeyAndInput(Key::Enter);
    mode->HandleKeyAndInput(Key::Num4);
    EXPECT_TRUE(mode->IsEntering());
    EXPECT_EQ(journal.back(), "A:OnInputNext");
}

}  // namespace
