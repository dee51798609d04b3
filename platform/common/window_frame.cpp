#include "platform/window_frame.h"

#include <map>
#include <mutex>

#include "platform/process_shared.h"

namespace platform {
namespace {

// One per process: the window registers its saver in the plugin, a tool asks for the frame.
struct Savers {
    std::mutex mutex;
    std::map<WindowHandle, FrameSaver> byWindow;  // guarded by mutex
};
Savers& TheSavers() { return ProcessShared<Savers>("frame-savers"); }

}  // namespace

void SetWindowFrameSaver(WindowHandle window, FrameSaver saver) {
    Savers& savers = TheSavers();
    std::lock_guard lock(savers.mutex);
    if (saver)
        savers.byWindow[window] = std::move(saver);
    else
        savers.byWindow.erase(window);
}

bool SaveWindowFrame(WindowHandle window, const std::string& path) {
    FrameSaver saver;
    {
        Savers& savers = TheSavers();
        std::lock_guard lock(savers.mutex);
        auto found = savers.byWindow.find(window);
        if (found == savers.byWindow.end()) return false;
        saver = found->second;
    }
    return saver(path);
}

}  // namespace platform
