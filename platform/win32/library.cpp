/*
 * Loads libraries and looks up their symbols, keeping the failure code in a per-thread slot that
 * LibraryError reads and clears, so each failure is reported once, to the thread that met it.
 */
#include "platform/library.h"

#include "win32.h"

namespace platform {
namespace {
thread_local DWORD lastError = 0;
}

LibraryHandle LoadLibrary(const std::string& path) {
    HMODULE module = LoadLibraryW(win32::Widen(path).c_str());
    if (!module) lastError = ::GetLastError();
    return module;
}

void* GetProcAddress(LibraryHandle library, const std::string& name) {
    if (!library) return nullptr;
    FARPROC address = ::GetProcAddress(static_cast<HMODULE>(library), name.c_str());
    if (!address) lastError = ::GetLastError();
    return reinterpret_cast<void*>(address);
}

void FreeLibrary(LibraryHandle library) {
    if (library) ::FreeLibrary(static_cast<HMODULE>(library));
}

// Returns an empty string when no failure is pending.
std::string LibraryError() {
    DWORD error = lastError;
    lastError = 0;
    return error ? win32::ErrorText(error) : std::string();
}

}  // namespace platform
