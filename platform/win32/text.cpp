// The Windows side's conversions: the system's wide text from and to the bytes the platform
// hands around, and the system's error texts.
#include <algorithm>

#include "platform/utf8.h"
#include "win32.h"

namespace platform::win32 {

std::wstring Widen(std::string_view bytes) { return Utf8ToWide(bytes); }
std::string Narrow(std::wstring_view wide) { return WideToBytes(wide); }

std::string ErrorText(DWORD error) {
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    std::string result = "error " + std::to_string(error);
    return text.empty() ? result : result + ": " + WideToUtf8(text);
}

}  // namespace platform::win32
