// Without a host that takes message boxes over they go to the standard error stream; there is
// no debugger channel besides it.
#include <cstdio>

#include "../common/native.h"
#include "platform/message_box.h"
#include "platform/utf8.h"

namespace platform::native {

int ShowMessageBox(WindowHandle, const std::wstring& text, const std::wstring& caption, unsigned) {
    std::fprintf(stderr, "[%s] %s\n", WideToUtf8(caption).c_str(), WideToUtf8(text).c_str());
    return IDOK;
}

void WriteToDebugger(const std::wstring&) {}

}  // namespace platform::native
