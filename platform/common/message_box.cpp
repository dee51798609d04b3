/*
 * Shows message boxes through a hook a host installs, or the system's own box without one, and
 * copies debug text to stderr when WAVORY_DEBUG is set.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "native.h"
#include "platform/utf8.h"

namespace platform {
namespace {
std::mutex hookMutex;
MessageBoxHook messageBoxHook;  // guarded by hookMutex
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard lock(hookMutex);
    messageBoxHook = std::move(hook);
}

int ShowMessageBox(WindowHandle owner, const std::wstring& text, const std::wstring& caption,
                   unsigned flags) {
    // The hook is copied under the lock and called outside it, so a hook may show boxes or replace
    // itself without deadlocking.
    MessageBoxHook hook;
    {
        std::lock_guard lock(hookMutex);
        hook = messageBoxHook;
    }
    if (hook) return hook(owner, text, caption, flags);
    return native::ShowMessageBox(owner, text, caption, flags);
}

void OutputDebugString(const std::wstring& text) {
    native::WriteToDebugger(text);
    if (std::getenv("WAVORY_DEBUG")) std::fprintf(stderr, "%s\n", WideToUtf8(text).c_str());
}

}  // namespace platform
