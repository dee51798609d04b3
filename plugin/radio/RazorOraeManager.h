// Holds the radio's modes in a fixed order, knows the current one and hands over between them.
#pragma once
#include <string>
#include <vector>

#include "radio/RazorOraeClass.h"

class RazorOraeManager {
public:
    using EnumCallback = bool (*)(RazorOraeClass* mode, void* context);

    RazorOraeManager() = default;
    ~RazorOraeManager();
    RazorOraeManager(const RazorOraeManager&) = delete;
    RazorOraeManager& operator=(const RazorOraeManager&) = delete;

    // The manager owns the mode from now on.
    void AddMode(RazorOraeClass* mode);
    void DoOnPluginStartupAllModes();
    // Makes the start-up mode current without asking CanSelect.
    void InitStartupMode();
    // The mode at Settings::startupModeIndex; an index out of range is reset to 0, also in the
    // setting. Null without modes.
    RazorOraeClass* GetStartupMode();
    RazorOraeClass* GetCurrentMode() const { return currentMode_; }
    int GetCurrentIndex() const { return currentIndex_; }
    int GetModeCount() const { return static_cast<int>(modes_.size()); }
    RazorOraeClass* GetMode(int index) const;
    // Does nothing for an index out of range or a mode that refuses.
    void SetCurrentMode(int index);
    // The next mode that is not skipped and can be selected; the current one again if none is.
    void SwitchToNextMode();
    // Makes the mode with the simulator's own station current (as SetCurrentMode) and has it
    // play that station; nothing without such a mode.
    void StartOMSIRadioStation();
    // Exact, case-sensitive match; null if none.
    RazorOraeClass* GetModeByName(const std::wstring& name) const;
    // Visits the modes in order until the callback returns true.
    void EnumModes(EnumCallback callback, void* context) const;

private:
    int StartupIndex();
    void MakeCurrent(int index);

    std::vector<RazorOraeClass*> modes_;
    RazorOraeClass* currentMode_ = nullptr;
    int currentIndex_ = -1;
};
