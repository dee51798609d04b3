// The plugin's exports, and what happens when the library is loaded: the one plugin object
// and the panel, and the window class of the plugin's own windows come into being here.
#include "config/HWNDWrapper.h"
#include "host/Globals.h"
#include "host/Guard.h"
#include "host/WavoryPlugin.h"
#include "panel/ExternalPanel.h"
#include "platform/plugin_abi.h"

namespace {

// The window class of the plugin's own windows lives from load to unload.
struct WindowClassRegistration {
    WindowClassRegistration() { HWNDWrapper::RegisterWindowClass(); }
    ~WindowClassRegistration() { HWNDWrapper::UnregisterWindowClass(); }
};

WindowClassRegistration windowClass;
OMSI2PluginInitializer pluginInitializer(new WavoryPlugin());

// The one panel object, from load to unload; its window is made at plugin start.
struct PanelObject {
    ExternalPanel panel;
    PanelObject() { Generic::panel = &panel; }
    ~PanelObject() { Generic::panel = nullptr; }
};

PanelObject panelObject;

}  // namespace

// Nothing thrown below an export reaches the simulator (host/Guard.h).

PLATFORM_EXPORT void PLATFORM_CALL PluginStart(void* owner) {
    Guarded("PluginStart", [&] {
        pluginInitializer.PutTForm(owner);
        OMSI2Plugin::GetInstance()->OnStart();
    });
}

PLATFORM_EXPORT void PLATFORM_CALL PluginFinalize() {
    Guarded("PluginFinalize", [] { OMSI2Plugin::GetInstance()->OnFinalize(); });
}

PLATFORM_EXPORT void PLATFORM_CALL AccessVariable(unsigned short index, float* value,
                                                  bool* written) {
    Guarded("AccessVariable",
            [&] { OMSI2Plugin::GetInstance()->AccessVariable(index, value, written); });
}

PLATFORM_EXPORT void PLATFORM_CALL AccessStringVariable(unsigned short index, wchar_t* value,
                                                        bool* written) {
    Guarded("AccessStringVariable",
            [&] { OMSI2Plugin::GetInstance()->AccessStringVariable(index, value, written); });
}

PLATFORM_EXPORT void PLATFORM_CALL AccessSystemVariable(unsigned short index, float* value,
                                                        bool* written) {
    Guarded("AccessSystemVariable",
            [&] { OMSI2Plugin::GetInstance()->AccessSystemVariable(index, value, written); });
}

PLATFORM_EXPORT void PLATFORM_CALL AccessTrigger(unsigned short index, bool* active) {
    Guarded("AccessTrigger", [&] { OMSI2Plugin::GetInstance()->AccessTrigger(index, active); });
}

PLATFORM_EXPORT void PLATFORM_CALL DisableOMSISupport() { Generic::NoOMSI = true; }
