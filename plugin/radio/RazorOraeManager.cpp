/*
 * Owns the radio's modes in the order they were added and switches between them: the outgoing mode
 * gets OnChangeMode before the incoming one gets OnSelectMode, and every switch ends in
 * MakeCurrent, which records both the index and the pointer. The start-up index comes from the
 * settings and is corrected there when it is out of range.
 */
#include "radio/RazorOraeManager.h"

#include "config/Settings.h"

RazorOraeManager::~RazorOraeManager() {
    // Modes are owned: each added pointer is deleted here, once.
    for (RazorOraeClass* mode : modes_) delete mode;
}

void RazorOraeManager::AddMode(RazorOraeClass* mode) {
    if (mode) modes_.push_back(mode);
}

void RazorOraeManager::DoOnPluginStartupAllModes() {
    for (RazorOraeClass* mode : modes_) mode->OnPluginStartup();
}

int RazorOraeManager::StartupIndex() {
    if (Settings::startupModeIndex < 0 || Settings::startupModeIndex >= GetModeCount()) {
        // Written back, so the setting itself holds a usable index afterwards.
        Settings::startupModeIndex = 0;
    }
    return Settings::startupModeIndex;
}

RazorOraeClass* RazorOraeManager::GetStartupMode() {
    if (modes_.empty()) return nullptr;
    return modes_[StartupIndex()];
}

void RazorOraeManager::InitStartupMode() {
    if (modes_.empty()) return;
    MakeCurrent(StartupIndex());
}

RazorOraeClass* RazorOraeManager::GetMode(int index) const {
    if (index < 0 || index >= GetModeCount()) return nullptr;
    return modes_[index];
}

void RazorOraeManager::MakeCurrent(int index) {
    // No range check here: callers pass an index already checked against modes_ or produced from
    // it.
    currentIndex_ = index;
    currentMode_ = modes_[index];
    currentMode_->OnSelectMode();
}

void RazorOraeManager::SetCurrentMode(int index) {
    RazorOraeClass* mode = GetMode(index);
    if (!mode || !mode->CanSelect()) return;
    // Selecting the current index again also runs OnChangeMode and then OnSelectMode on the same
    // mode, which restarts it.
    if (currentMode_) currentMode_->OnChangeMode();
    MakeCurrent(index);
}

void RazorOraeManager::SwitchToNextMode() {
    if (!currentMode_) return;
    currentMode_->OnChangeMode();
    int count = GetModeCount();
    int index = currentIndex_;
    // One full round at most: when no other mode qualifies, the current one is re-entered.
    for (int step = 0; step < count; ++step) {
        // With three modes and the current one at 1, the tries are 2, 0 and 1; if neither 2 nor 0
        // qualifies, the loop ends back at 1.
        index = (index + 1) % count;
        if (!modes_[index]->ShouldBeSkipped() && modes_[index]->CanSelect()) break;
    }
    MakeCurrent(index);
}

void RazorOraeManager::StartOMSIRadioStation() {
    for (int index = 0; index < GetModeCount(); ++index) {
        RazorOraeClass* mode = modes_[index];
        if (!mode->HasOMSIRadioStation()) continue;
        SetCurrentMode(index);
        mode->SwitchToOMSIRadioStation();
        return;
    }
}

RazorOraeClass* RazorOraeManager::GetModeByName(const std::wstring& name) const {
    for (RazorOraeClass* mode : modes_) {
        if (mode->GetName() == name) return mode;
    }
    return nullptr;
}

void RazorOraeManager::EnumModes(EnumCallback callback, void* context) const {
    if (!callback) return;
    for (RazorOraeClass* mode : modes_) {
        // A true result from the callback stops the walk early.
        if (callback(mode, context)) return;
    }
}
