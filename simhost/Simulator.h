// The simulator as the plugin sees it: its windows, its owner object, the plugin library
// loaded from its descriptor, and frames that pump messages and exchange every variable.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "OptionsDialog.h"
#include "host/Descriptor.h"
#include "platform/library.h"
#include "platform/plugin_abi.h"
#include "platform/window.h"

struct SimulatorOptions {
    bool noHost = false;  // start the plugin through DisableOMSISupport
};

class Simulator {
public:
    explicit Simulator(SimulatorOptions options);
    ~Simulator();

    // Finds the plugin's descriptor in plugins/, loads the library and starts it.
    bool Load(std::string& error);
    // PluginFinalize, then unload. Safe to call twice.
    void Quit();

    void RunFrame();
    void RunFor(int milliseconds);
    bool IsLoaded() const { return library_ != nullptr; }

    void SetMapLoaded() { mapLoaded_ = true; }
    void SetPause(bool paused) { systemVariables_[0] = paused ? 1.0f : 0.0f; }
    // Queues a press of the vehicle's keypad. Presses reach the plugin one at a time, spaced
    // so that the radio's 100 ms tick sees each of them, as a driver's presses are.
    void PressKey(int code);
    bool KeysPending() const { return !keyQueue_.empty(); }
    static constexpr int kKeySpacingMs = 150;
    float& Variable(std::size_t index);
    std::size_t VariableCount() const { return variables_.size(); }
    // Row 0 or 1 as the simulator reads it: 20 characters, UTF-8.
    std::string Row(int row) const;

    const std::vector<std::string>& Messages() const { return messages_; }
    HostOptionsDialog& Options() { return *optionsDialog_; }

    static constexpr int kFrameMs = 10;

private:
    void CreateHostWindows();
    void DeliverKey();
    bool FindDescriptor(std::string& libraryPath);

    using StartFn = void(PLATFORM_CALL*)(void*);
    using VoidFn = void(PLATFORM_CALL*)();
    using AccessFn = void(PLATFORM_CALL*)(unsigned short, float*, bool*);

    SimulatorOptions options_;
    platform::LibraryHandle library_ = nullptr;
    OMSI2Descriptor descriptor_;
    StartFn pluginStart_ = nullptr;
    VoidFn pluginFinalize_ = nullptr;
    AccessFn accessVariable_ = nullptr;
    AccessFn accessSystemVariable_ = nullptr;
    std::vector<float> variables_;
    std::array<float, 2> systemVariables_{};
    float eventNumber_ = 0;
    std::deque<int> keyQueue_;
    std::chrono::steady_clock::time_point nextKeyAt_{};
    bool mapLoaded_ = false;
    alignas(8) unsigned char ownerObject_[1024] = {};
    platform::WindowHandle mainWindow_ = 0;
    std::unique_ptr<HostOptionsDialog> optionsDialog_;
    std::vector<std::string> messages_;
};
