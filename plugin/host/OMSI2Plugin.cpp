/*
 * Holds the plugin's single instance. On construction it records its module, collects the
 * simulator's top-level windows by class name into fixed slots, and reads the descriptor whose
 * "[dll]" entry names this library. A file-scope pointer refuses a second instance and is what
 * GetInstance returns until the registered instance is destroyed. OMSI2TForm reads a window handle
 * from its owner object at a fixed offset. OMSI2WindowHandles maps class names to slots by their
 * position in kFormClassNames.
 */
#include "host/OMSI2Plugin.h"

#include <cstring>
#include <stdexcept>

#include "BuildInfo.h"
#include "host/OMSI2Misc.h"
#include "platform/fs.h"
#include "radio/TextHelpers.h"

namespace {

// Set by the constructor, and cleared only by the destructor of the same object.
OMSI2Plugin* instance = nullptr;

// A name's index in this array is its slot, so reordering the names changes which window
// operator[] returns for a given index.
const char* const kFormClassNames[OMSI2WindowHandles::kFormClasses] = {"Tform_aiList",
                                                                       "Tform_bench2result",
                                                                       "Tform_benchmark",
                                                                       "Tform_convWorld",
                                                                       "Tform_convWorld_log",
                                                                       "Tform_daytime",
                                                                       "Tform_debugwin",
                                                                       "Tform_dowithwholemap",
                                                                       "Tform_driver",
                                                                       "Tform_driver_new",
                                                                       "Tform_EditGroundLayer",
                                                                       "Tform_gelenkbus",
                                                                       "Tform_human_ctrl",
                                                                       "Tform_main",
                                                                       "Tform_MapProp",
                                                                       "Tform_menu",
                                                                       "Tform_menu2",
                                                                       "Tform_menu3",
                                                                       "Tform_messagedlg",
                                                                       "Tform_newtrack",
                                                                       "Tform_objlabels",
                                                                       "Tform_options",
                                                                       "Tform_options_addKeyEvent",
                                                                       "Tform_profiles",
                                                                       "Tform_save",
                                                                       "Tform_searchBus",
                                                                       "Tform_selectVeh",
                                                                       "Tform_setline",
                                                                       "Tform_setpos",
                                                                       "Tform_settt",
                                                                       "Tform_splashscreen",
                                                                       "Tform_start",
                                                                       "Tform_submenu",
                                                                       "Tform_textlist",
                                                                       "Tform_timetable",
                                                                       "Tform_timetable_running",
                                                                       "Tform_tripAddStop",
                                                                       "Tform_tripassistant",
                                                                       "Tform_tt",
                                                                       "Tform_tt_bildfahrplan",
                                                                       "Tform_tut",
                                                                       "Tform_tutmenu",
                                                                       "Tform_weather",
                                                                       "Tform_weather_save"};

// An address inside this library, to find the module that holds the framework's code.
void ModuleAnchor() {}

}  // namespace

// memcpy reads the 32-bit handle at kHandleOffset without needing that address to be aligned. A
// null owner gives 0.
platform::WindowHandle OMSI2TForm::GetHandle() const {
    if (!owner_) return 0;
    std::uint32_t handle;
    std::memcpy(&handle, static_cast<const char*>(owner_) + kHandleOffset, sizeof handle);
    return handle;
}

// Linear search. A class name not in the list gives -1, which Fill skips.
int OMSI2WindowHandles::SlotOfClass(const std::string& className) {
    for (int slot = 0; slot < kFormClasses; ++slot)
        if (className == kFormClassNames[slot]) return slot;
    return -1;
}

// Only windows whose class is listed fill a slot. If two windows share a class, the later one in
// enumeration order overwrites the earlier, and slots with no matching window keep their previous
// value.
void OMSI2WindowHandles::Fill() {
    for (platform::WindowHandle window : platform::GetThreadTopLevelWindows()) {
        int slot = SlotOfClass(platform::GetClassName(window));
        if (slot >= 0) handles_[slot] = window;
    }
}

// An index outside 0..kFormClasses-1 gives 0 rather than reading outside handles_.
platform::WindowHandle OMSI2WindowHandles::operator[](int index) const {
    return index >= 0 && index < kFormClasses ? handles_[index] : 0;
}

// The throw comes before instance is set, so the first instance stays registered. moduleHandle_
// must be set before GetPluginFullPath is called, because the path is looked up from it. With no
// matching descriptor, descriptor_ is left as it was.
OMSI2Plugin::OMSI2Plugin() {
    if (instance) throw std::runtime_error("More than one instance of plugin is not allowed!");
    instance = this;
    // The address of a function inside this library is enough for the platform to find the module
    // that contains it.
    moduleHandle_ = reinterpret_cast<const void*>(&ModuleAnchor);
    windows_.Fill();
    std::wstring descriptorPath = OMSI2Misc::GetPluginOplFileName(GetPluginFullPath());
    if (!descriptorPath.empty()) descriptor_ = ReadDescriptor(wstring_to_utf8(descriptorPath));
}

// Clears the pointer only if it still refers to this object.
OMSI2Plugin::~OMSI2Plugin() {
    if (instance == this) instance = nullptr;
}

OMSI2Plugin* OMSI2Plugin::GetInstance() { return instance; }

// The path of the module containing ModuleAnchor, converted from UTF-8.
std::wstring OMSI2Plugin::GetPluginFullPath() const {
    return utf8_to_wstring(platform::GetModulePath(moduleHandle_));
}

std::wstring OMSI2Plugin::GetPluginVersionW() const {
    const auto& v = BuildInfo::kVersion;
    return std::to_wstring(v[0]) + L"." + std::to_wstring(v[1]) + L"." + std::to_wstring(v[2]) +
           L"." + std::to_wstring(v[3]);
}
