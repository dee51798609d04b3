// The system clipboard's Unicode text.
#include "platform/clipboard.h"

#include <cstring>

#include "platform/utf8.h"
#include "win32.h"

namespace platform {
namespace {

// The clipboard may be held by another program for a moment; a few tries, then give up.
bool OpenTheClipboard() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

bool SetClipboardText(const std::string& utf8) {
    std::wstring text = Utf8ToWide(utf8);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!memory) return false;
    void* target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(target, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    if (!OpenTheClipboard()) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!set) GlobalFree(memory);  // the clipboard owns it only when it took it
    return set;
}

std::optional<std::string> GetClipboardText() {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenTheClipboard()) return std::nullopt;
    std::optional<std::string> result;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto text = static_cast<const wchar_t*>(GlobalLock(data))) {
            std::size_t length = wcsnlen(text, GlobalSize(data) / sizeof(wchar_t));
            result = WideToUtf8(std::wstring_view(text, length));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return result;
}

}  // namespace platform
