// The dialogs' widgets on Windows. The dialogs' state, their controls as windows and their
// notifications come from the shared dialog code; drawing them as native controls is not
// done yet, so every function here answers as the Linux build does without a display.
#include "../posix/dialog_internal.h"

namespace platform::dialog_view {

void Create(WindowHandle) {}
void Refresh(WindowHandle) {}
void Sync(WindowHandle) {}
void SyncAll() {}
void Destroy(WindowHandle) {}
int TabRowHeight(WindowHandle) { return 0; }

bool SaveImage(WindowHandle, const std::string&, std::string& error) {
    error = "dialog pictures are not made on Windows";
    return false;
}

bool WidgetRect(WindowHandle, Rect&) { return false; }
void* TopLevelWidget(WindowHandle) { return nullptr; }

}  // namespace platform::dialog_view
