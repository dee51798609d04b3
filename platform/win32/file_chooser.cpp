// The common file dialog, the shell's folder browser and ShellExecute's "open".
#include "platform/file_chooser.h"

#include "../common/native.h"
#include "win32.h"
// after windows.h
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

namespace platform {

bool native::ChooseFile(WindowHandle owner, const std::wstring& filterName,
                        const std::wstring& pattern, std::wstring& path) {
    // The filter is pairs of texts, each ended by a zero, and one more zero at the end.
    std::wstring filter = filterName + L'\0' + pattern + L'\0' + L'\0';
    std::wstring buffer(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = win32::ToHwnd(owner);
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&dialog)) return false;
    path = buffer.c_str();
    return true;
}

bool native::ChooseFolder(WindowHandle owner, std::wstring& path) {
    BROWSEINFOW browse{};
    browse.hwndOwner = win32::ToHwnd(owner);
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    if (!chosen) return false;
    wchar_t buffer[MAX_PATH] = {};
    bool found = SHGetPathFromIDListW(chosen, buffer) != 0;
    CoTaskMemFree(chosen);
    if (found) path = buffer;
    return found;
}

bool OpenInDefaultApplication(const std::wstring& path) {
    auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

}  // namespace platform
