// What the shared fronts in common/ ask of each platform: only the system calls, one
// definition in posix/ and one in win32/.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/media_watch.h"
#include "platform/window.h"

namespace platform::native {

// The probe the media watcher polls when no test has set one. Empty where the system reports
// disc arrival and removal by itself; the watcher then polls nothing.
MediaPresenceProbe DiscProbe();

// Readies the system's sockets and resolver for this process (once); false when they
// cannot be had.
bool StartSockets();

// Runs `work` on a thread of its own that nobody joins; false when no thread could be had.
// The module holding this code stays loaded until `work` has returned, so a host that unloads
// the library meanwhile (the plugin) does not pull the code from under the thread.
bool StartDetached(std::function<void()> work);

// The characters of the code page's bytes 0x80 to 0xFF; U+FFFD where it leaves one undefined.
std::array<wchar_t, 128> CodePageUpperHalf();

// The system's own message box, for when no host has taken them over.
int ShowMessageBox(WindowHandle owner, const std::wstring& text, const std::wstring& caption,
                   unsigned flags);
// Hands diagnostic text to an attached debugger, where the system has such a channel.
void WriteToDebugger(const std::wstring& text);

// The system's own dialogs that choose a file or a folder; false when the user cancels.
bool ChooseFile(WindowHandle owner, const std::wstring& filterName, const std::wstring& pattern,
                std::wstring& path);
bool ChooseFolder(WindowHandle owner, std::wstring& path);

}  // namespace platform::native
