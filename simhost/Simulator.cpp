/*
 * Hosts the plugin library as the simulator would. The constructor installs a message-box hook and
 * creates the host windows. Load finds a descriptor, resolves the exports and calls PluginStart
 * with the owner object. Each RunFrame pumps window messages, hands over at most one queued key,
 * then exchanges every plugin variable and the system variables through the plugin's access
 * functions. Quit finalizes and unloads, and the destructor runs it too.
 */
#include "Simulator.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "host/HostVariables.h"
#include "platform/fs.h"
#include "platform/interrupt.h"
#include "platform/message_box.h"
#include "platform/utf8.h"

namespace {

constexpr std::size_t kOwnerHandleOffset = 608;

platform::WindowHandle MakeWindow(const std::string& className, const std::wstring& text,
                                  std::uint32_t style, platform::WindowHandle parent, int width = 0,
                                  int height = 0) {
    platform::CreateParams params;
    params.className = className;
    params.title = text;
    params.style = style;
    params.parent = parent;
    params.width = width;
    params.height = height;
    return platform::CreateWindow(params);
}

}  // namespace

Simulator::Simulator(SimulatorOptions options) : options_(options) {
    platform::SetMessageBoxHook([this](platform::WindowHandle, const std::wstring& text,
                                       const std::wstring& caption, unsigned) {
        messages_.push_back(platform::WideToUtf8(text));
        std::printf("message box [%s]: %s\n", platform::WideToUtf8(caption).c_str(),
                    messages_.back().c_str());
        std::fflush(stdout);
        return static_cast<int>(platform::IDOK);
    });
    CreateHostWindows();
}

Simulator::~Simulator() {
    // Quit runs while the hook is still set, so any box shown during finalize is still recorded.
    Quit();
    platform::SetMessageBoxHook(nullptr);
}

void Simulator::CreateHostWindows() {
    using namespace platform;
    mainWindow_ = MakeWindow("Tform_main", L"OMSI 2", WS_VISIBLE, 0, 1280, 1024);
    std::uint32_t handle = mainWindow_;
    // The main window's handle is written into the owner object at a fixed offset before the
    // plugin receives that object.
    std::memcpy(ownerObject_ + kOwnerHandleOffset, &handle, sizeof handle);
    MakeWindow("Tform_menu3", L"", 0, 0, 300, 600);
    optionsDialog_ = std::make_unique<HostOptionsDialog>(options_.noHost);
}

bool Simulator::FindDescriptor(std::string& libraryPath) {
    std::string pluginDirectory =
        platform::GetCurrentDirectory() + platform::kPathSeparator + "plugins";
    for (const auto& entry : platform::ListDirectory(pluginDirectory)) {
        // The ".opl" suffix is compared case-sensitively, and the first descriptor in listing
        // order whose library exists wins.
        if (entry.isDirectory || entry.name.size() < 4 ||
            entry.name.substr(entry.name.size() - 4) != ".opl")
            continue;
        OMSI2Descriptor descriptor =
            ReadDescriptor(pluginDirectory + platform::kPathSeparator + entry.name);
        if (descriptor.dll.empty()) continue;
        std::string candidate = pluginDirectory + platform::kPathSeparator + descriptor.dll;
        if (!platform::GetFileAttributes(candidate).exists) continue;
        descriptor_ = descriptor;
        libraryPath = candidate;
        return true;
    }
    return false;
}

bool Simulator::Load(std::string& error) {
    std::string libraryPath;
    if (!FindDescriptor(libraryPath)) {
        error = "no plugin descriptor in plugins/ names an existing library";
        return false;
    }
    library_ = platform::LoadLibrary(libraryPath);
    if (!library_) {
        error = "cannot load " + libraryPath + ": " + platform::LibraryError();
        return false;
    }
    pluginStart_ = reinterpret_cast<StartFn>(platform::GetProcAddress(library_, "PluginStart"));
    pluginFinalize_ =
        reinterpret_cast<VoidFn>(platform::GetProcAddress(library_, "PluginFinalize"));
    accessVariable_ =
        reinterpret_cast<AccessFn>(platform::GetProcAddress(library_, "AccessVariable"));
    accessSystemVariable_ =
        reinterpret_cast<AccessFn>(platform::GetProcAddress(library_, "AccessSystemVariable"));
    auto disableOmsi =
        reinterpret_cast<VoidFn>(platform::GetProcAddress(library_, "DisableOMSISupport"));
    // DisableOMSISupport is required only without the simulator. On any missing export the library
    // is released again, so IsLoaded stays false.
    if (!pluginStart_ || !pluginFinalize_ || !accessVariable_ || !accessSystemVariable_ ||
        (options_.noHost && !disableOmsi)) {
        error = "the plugin lacks an export";
        platform::FreeLibrary(library_);
        library_ = nullptr;
        return false;
    }
    // One float per descriptor variable, all at 0, before the plugin starts.
    variables_.assign(descriptor_.varlist.size(), 0.0f);
    // Called before PluginStart so that the plugin starts already in that mode.
    if (options_.noHost) disableOmsi();
    pluginStart_(ownerObject_);
    return true;
}

void Simulator::Quit() {
    if (!library_) return;
    // The settings window closes before finalize, and the windows are destroyed after it while the
    // library that hooked them is still loaded; only then is the library freed.
    optionsDialog_->CloseSettingsWindow();
    pluginFinalize_();
    optionsDialog_->DestroyWindows();
    platform::FreeLibrary(library_);
    library_ = nullptr;
}

void Simulator::RunFrame() {
    // Messages are pumped even with no plugin loaded, so the host windows keep answering.
    platform::PumpMessages();
    if (!library_) return;
    // The key goes in before the exchange, so the plugin receives it in this same frame.
    DeliverKey();
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        bool written = false;
        accessVariable_(static_cast<unsigned short>(i), &variables_[i], &written);
    }
    // Bounded by both the descriptor's list and the two host system variables.
    std::size_t systemCount = std::min(descriptor_.systemvarlist.size(), systemVariables_.size());
    for (std::size_t i = 0; i < systemCount; ++i) {
        if (i == 1 && !mapLoaded_) continue;  // reported only while a map is loaded
        bool written = false;
        accessSystemVariable_(static_cast<unsigned short>(i), &systemVariables_[i], &written);
    }
}

void Simulator::RunFor(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // A do-while runs at least one frame even for 0 ms. RunFor(25) runs frames at about 0, 10 and
    // 20 ms, and the last one sleeps only until 25.
    do {
        if (platform::InterruptRequested()) return;
        // Each frame's end is fixed before the frame runs, so the frame's own work counts against
        // its 10 ms.
        auto frameEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameMs);
        RunFrame();
        std::this_thread::sleep_until(std::min(frameEnd, end));
    } while (std::chrono::steady_clock::now() < end);
}

void Simulator::PressKey(int code) {
    // Presses beyond 1000 waiting ones are dropped.
    if (keyQueue_.size() < 1000) keyQueue_.push_back(code);
}

void Simulator::DeliverKey() {
    auto now = std::chrono::steady_clock::now();
    if (keyQueue_.empty() || now < nextKeyAt_) return;
    Variable(HostVariable::KeyCode) = static_cast<float>(keyQueue_.front());
    keyQueue_.pop_front();
    // The event number rises with every key, so two presses of the same key still look different
    // to the plugin.
    eventNumber_ += 1;
    Variable(HostVariable::KeyEvent) = eventNumber_;
    // The next key waits kKeySpacingMs (150 ms) from now, whatever the frame rate.
    nextKeyAt_ = now + std::chrono::milliseconds(kKeySpacingMs);
}

float& Simulator::Variable(std::size_t index) {
    static float unused = 0;
    // An index out of range reads and writes one shared dummy float instead of the vector.
    return index < variables_.size() ? variables_[index] : unused;
}

std::string Simulator::Row(int row) const {
    std::string text;
    for (int i = 0; i < 20; ++i) {
        // Row 1 takes variables 20 to 39. A variable that doesn't exist shows as a space (32), and
        // each value is truncated to an integer code point.
        std::size_t index = static_cast<std::size_t>(row * 20 + i);
        float value = index < variables_.size() ? variables_[index] : 32.0f;
        auto code = static_cast<std::uint32_t>(value);
        text += platform::CodePointToUtf8(code);
    }
    return text;
}
