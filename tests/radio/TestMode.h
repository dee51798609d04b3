// A radio mode for tests: records every call it receives as "Name:Operation" in a shared
// journal. F1 starts a number entry of three digits; digits are not used otherwise.
#pragma once
#include <string>
#include <vector>

#include "radio/RazorOraeClass.h"

// Every call is written to a journal held by reference, and the destructor writes to it too, so
// the journal must outlive the mode.
class TestMode : public RazorOraeClass {
public:
    TestMode(const std::wstring& name, std::vector<std::string>& journal, bool skipped = false)
        : RazorOraeClass(name, false, skipped), journal_(journal) {
        // The tag copies the name one wide character at a time into char, so only names of plain
        // ASCII characters come through unchanged.
        tag_.assign(name.begin(), name.end());
    }

    // These public fields are set by tests to steer what the overrides below return or do.
    bool selectable = true;
    bool clearOnInputNext = false;
    std::string lastInput;
    bool hasStation = false;  // plays the simulator's own station
    int backgroundTicks = 0;  // counted, not journaled: every tick has one per mode

    bool CanSelect() override { return selectable; }
    void OnTimerTick() override { Note("OnTimerTick"); }
    void OnBackgroundTick() override { ++backgroundTicks; }
    void DoLCDOutput(LCD& lcd) override {
        lcd.ClearAllRows();
        lcd.AccessRow(0) << GetName();
        // While no entry is open, row 1 reads "TRACK "; during an entry it shows "INPUT " followed
        // by the digits typed so far.
        if (!input.IsEnabled()) {
            lcd.AccessRow(1) << L"TRACK ";
            return;
        }
        lcd.AccessRow(1) << L"INPUT ";
        for (char digit : input.GetDigits()) lcd.AccessRow(1) << static_cast<wchar_t>(digit);
    }
    // Every key is journaled, but only F1 is consumed: it restarts the entry empty with room for
    // three digits, and all other keys return false.
    bool OnKey(KeyCode key) override {
        Note("OnKey " + std::to_string(key));
        if (key != Key::F1) return false;
        input.Clear();
        input.SetMaxLen(3);
        input.Enable(true);
        return true;
    }
    void OnPluginStartup() override { Note("OnPluginStartup"); }
    void OnGamePause(bool paused) override { Note(paused ? "OnGamePause 1" : "OnGamePause 0"); }
    void OnPlayPauseKey() override { Note("OnPlayPauseKey"); }
    void OnChangeMode() override { Note("OnChangeMode"); }
    void OnSelectMode() override { Note("OnSelectMode"); }
    void OnInputNext() override {
        Note("OnInputNext");
        // With clearOnInputNext set, each next step empties the digits entered so far.
        if (clearOnInputNext) input.Clear();
    }
    void OnInputDone(InputResult& result) override {
        // The result string is kept in lastInput, so a test can check it directly as well as
        // through the journal.
        lastInput = result.GetStr(0, -1, false);
        Note("OnInputDone " + lastInput);
    }
    void OnInputAbort() override { Note("OnInputAbort"); }
    void OnRadioMenu() override { Note("OnRadioMenu"); }
    bool HasOMSIRadioStation() const override { return hasStation; }
    void SwitchToOMSIRadioStation() override { Note("SwitchToOMSIRadioStation"); }
    // The "deleted" entry lets a test see when the mode is destroyed and in what order relative to
    // other calls.
    ~TestMode() override { Note("deleted"); }

    bool IsEntering() const { return input.IsEnabled(); }

private:
    // Each journal entry has the form "tag:operation", for example "A:OnKey 5" for a mode named A.
    void Note(const std::string& what) { journal_.push_back(tag_ + ":" + what); }

    std::vector<std::string>& journal_;
    std::string tag_;
};
