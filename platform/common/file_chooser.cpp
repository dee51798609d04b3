// The choosers ask the host's hook first (the stand-in answers them when it runs a script),
// and the system's own dialogs only without one.
#include "platform/file_chooser.h"

#include <mutex>

#include "native.h"

namespace platform {
namespace {

std::mutex hookMutex;
ChooserHook chooserHook;  // guarded by hookMutex

bool AskHook(bool folder, std::wstring& path, bool& answer) {
    ChooserHook hook;
    {
        std::lock_guard lock(hookMutex);
        hook = chooserHook;
    }
    if (!hook) return false;
    answer = hook(folder, path);
    return true;
}

}  // namespace

void SetChooserHook(ChooserHook hook) {
    std::lock_guard lock(hookMutex);
    chooserHook = std::move(hook);
}

bool ChooseFile(WindowHandle owner, const std::wstring& filterName, const std::wstring& pattern,
                std::wstring& path) {
    bool answer = false;
    if (AskHook(false, path, answer)) return answer;
    return native::ChooseFile(owner, filterName, pattern, path);
}

bool ChooseFolder(WindowHandle owner, std::wstring& path) {
    bool answer = false;
    if (AskHook(true, path, answer)) return answer;
    return native::ChooseFolder(owner, path);
}

}  // namespace platform
