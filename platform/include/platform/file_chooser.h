// The desktop's file and folder choosers, and opening a file in the application the desktop
// assigns to its kind (a text editor for text). Paths are wide text; names that are not UTF-8
// keep their bytes as U+DC80…U+DCFF.
#pragma once
#include <functional>
#include <string>

#include "platform/window.h"

namespace platform {

// An existing file matching `pattern` (shown as `filterName`); false when cancelled. The
// process's current directory is left as it is.
bool ChooseFile(WindowHandle owner, const std::wstring& filterName, const std::wstring& pattern,
                std::wstring& path);
// An existing folder; false when cancelled.
bool ChooseFolder(WindowHandle owner, std::wstring& path);
// False when no application could be started for it.
bool OpenInDefaultApplication(const std::wstring& path);

// A host may answer the choosers itself (a host running a script cannot wait for a person):
// the hook gets whether a folder is asked for and returns what ChooseFile/ChooseFolder return.
using ChooserHook = std::function<bool(bool folder, std::wstring& path)>;
void SetChooserHook(ChooserHook hook);

}  // namespace platform
