// A named kernel mutex in the session's namespace: the system frees the name when the last
// handle to it closes, which a dying process does for us.
#include "platform/named_mutex.h"

#include "win32.h"

namespace platform {
namespace {

std::wstring KernelName(const std::string& name) { return L"wavory-mutex-" + win32::Widen(name); }

}  // namespace

std::unique_ptr<NamedMutex> NamedMutex::Create(const std::string& name, bool& alreadyExisted) {
    alreadyExisted = false;
    HANDLE handle = CreateMutexW(nullptr, FALSE, KernelName(name).c_str());
    if (!handle) {
        alreadyExisted = ::GetLastError() == ERROR_ACCESS_DENIED;
        return nullptr;
    }
    // An existing name is held all the same: it lives until its last holder lets go.
    alreadyExisted = ::GetLastError() == ERROR_ALREADY_EXISTS;
    // Kernel handles are 32-bit values, also for 64-bit processes.
    return std::unique_ptr<NamedMutex>(
        new NamedMutex(static_cast<int>(reinterpret_cast<std::intptr_t>(handle))));
}

NamedMutex::~NamedMutex() {
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd_)));
}

NameState LookUpNamedMutex(const std::string& name) {
    HANDLE handle = OpenMutexW(SYNCHRONIZE, FALSE, KernelName(name).c_str());
    if (handle) {
        CloseHandle(handle);
        return NameState::Held;
    }
    return ::GetLastError() == ERROR_FILE_NOT_FOUND ? NameState::Free : NameState::Unknown;
}

}  // namespace platform
