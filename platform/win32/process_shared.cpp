// The object's address is kept in a small named section of this process (its name carries the
// process id), which every module opens by name; a named mutex orders the first two callers.
#include "platform/process_shared.h"

#include <string>

#include "win32.h"

namespace platform {

void* ProcessSharedObject(const char* name, void* (*make)()) {
    std::wstring id =
        L"Local\\wavory." + win32::Widen(name) + L"." + std::to_wstring(GetCurrentProcessId());
    HANDLE guard = CreateMutexW(nullptr, FALSE, (id + L".lock").c_str());
    if (guard) WaitForSingleObject(guard, INFINITE);
    // The section and its view are never closed: they hold the address for the process's life.
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(void*), id.c_str());
    void** slot =
        section
            ? static_cast<void**>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(void*)))
            : nullptr;
    void* object = nullptr;
    if (slot) {
        if (!*slot) *slot = make();
        object = *slot;
    } else {
        object = make();  // no section: this module keeps its own, as without sharing
    }
    if (guard) {
        ReleaseMutex(guard);
        CloseHandle(guard);
    }
    return object;
}

}  // namespace platform
