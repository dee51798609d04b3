#include "platform/window_frame.h"

#include <map>
#include <mutex>

namespace platform {
namespace {
std::mutex saversMutex;
std::map<WindowHandle, FrameSaver> savers;  // guarded by saversMutex
}  // namespace

void SetWindowFrameSaver(WindowHandle window, FrameSaver saver) {
    std::lock_guard lock(saversMutex);
    if (saver)
        savers[window] = std::move(saver);
    else
        savers.erase(window);
}

bool SaveWindowFrame(WindowHandle window, const std::string& path) {
    FrameSaver saver;
    {
        std::lock_guard lock(saversMutex);
        auto found = savers.find(window);
        if (found == savers.end()) return false;
        saver = found->second;
    }
    return saver(path);
}

}  // namespace platform
