/*
 * Message boxes go to a replaceable hook, or to standard error when none is set. Debug strings are
 * printed only when a debug environment variable is set. The hook is copied under the mutex and
 * called outside it, so a hook may call SetMessageBoxHook itself without deadlocking.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {
std::mutex hookMutex;
MessageBoxHook messageBoxHook;  // guarded by hookMutex

// Encodes each wchar_t by its value as UTF-8, for example U+00E9 as C3 A9 and U+1F600 as four
// bytes.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        auto v = static_cast<std::uint32_t>(c);
        if (v < 0x80) {
            out += static_cast<char>(v);
        } else if (v < 0x800) {
            out += static_cast<char>(0xC0 | (v >> 6));
            out += static_cast<char>(0x80 | (v & 0x3F));
        } else if (v < 0x10000) {
            out += static_cast<char>(0xE0 | (v >> 12));
            out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (v & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (v >> 18));
            out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (v & 0x3F));
        }
    }
    return out;
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard lock(hookMutex);
    messageBoxHook = std::move(hook);
}

int ShowMessageBox(WindowHandle owner, const std::wstring& text, const std::wstring& caption, unsigned flags) {
    MessageBoxHook hook;
    {
        std::lock_guard lock(hookMutex);
        hook = messageBoxHook;
    }
    if (hook) return hook(owner, text, caption, flags);
    std::fprintf(stderr, "[%s] %s\n", Narrow(caption).c_str(), Narrow(text).c_str());
    // Without a hook the answer is always IDOK, whatever buttons the flags ask for.
    return IDOK;
}

void OutputDebugString(const std::wstring& text) {
    if (std::getenv("WAVORY_DEBUG")) std::fprintf(stderr, "%s\n", Narrow(text).c_str());
}

}  // namespace platform
