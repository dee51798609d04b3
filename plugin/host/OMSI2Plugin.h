// The framework between the simulator and a plugin: the one plugin object, the simulator's
// windows, its owner object and the plugin's own descriptor.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "host/Descriptor.h"
#include "platform/window.h"

// Wraps the simulator's owner object handed to PluginStart.
class OMSI2TForm {
public:
    explicit OMSI2TForm(void* owner) : owner_(owner) {}
    // The simulator's main window: the 32-bit value at byte offset 608 of the owner object.
    platform::WindowHandle GetHandle() const;

    static constexpr std::size_t kHandleOffset = 608;

private:
    void* owner_;
};

// Handles of the simulator's forms, by class name.
class OMSI2WindowHandles {
public:
    static constexpr int kSlots = 50;
    static constexpr int kFormClasses = 44;
    static constexpr int kMenu3 = 17;
    static constexpr int kOptions = 21;

    // Fills the slots from the calling thread's top-level windows.
    void Fill();
    platform::WindowHandle operator[](int index) const;
    static int SlotOfClass(const std::string& className);

private:
    std::array<platform::WindowHandle, kSlots> handles_{};
};

class OMSI2Plugin {
public:
    OMSI2Plugin();  // throws when a plugin object already exists
    virtual ~OMSI2Plugin();
    virtual void OnStart() {}
    virtual void OnFinalize() {}
    virtual void AccessStringVariable(unsigned short index, wchar_t* value, bool* written) {}
    virtual void AccessVariable(unsigned short index, float* value, bool* written) {}
    virtual void AccessSystemVariable(unsigned short index, float* value, bool* written) {}
    virtual void AccessTrigger(unsigned short index, bool* active) {}

    static OMSI2Plugin* GetInstance();
    OMSI2TForm* GetTForm() const { return owner_.get(); }
    const void* GetWindowsInstanceHandle() const { return moduleHandle_; }
    const OMSI2WindowHandles& GetHandles() const { return windows_; }
    const OMSI2Descriptor& GetDescriptor() const { return descriptor_; }
    std::wstring GetPluginFullPath() const;
    // The product version as "major.minor.build.revision".
    std::wstring GetPluginVersionW() const;

private:
    friend class OMSI2PluginInitializer;
    std::unique_ptr<OMSI2TForm> owner_;
    const void* moduleHandle_;
    OMSI2Descriptor descriptor_;
    OMSI2WindowHandles windows_;
};

// Keeps the plugin object created when the library is loaded.
class OMSI2PluginInitializer {
public:
    explicit OMSI2PluginInitializer(OMSI2Plugin* plugin) : plugin_(plugin) {}
    ~OMSI2PluginInitializer() { delete plugin_; }
    OMSI2PluginInitializer(const OMSI2PluginInitializer&) = delete;
    OMSI2PluginInitializer& operator=(const OMSI2PluginInitializer&) = delete;

    void PutTForm(void* owner) { plugin_->owner_ = std::make_unique<OMSI2TForm>(owner); }

private:
    OMSI2Plugin* plugin_;
};
