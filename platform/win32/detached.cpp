// A detached thread holds a reference to the module it runs in and drops it with its last
// call, FreeLibraryAndExitThread, which never returns into the module's code.
#include <memory>
#include <new>

#include "../common/native.h"
#include "win32.h"

namespace platform::native {
namespace {

struct Detached {
    std::function<void()> work;
    HMODULE module = nullptr;
};

DWORD WINAPI RunDetached(void* parameter) {
    HMODULE module = nullptr;
    {
        std::unique_ptr<Detached> detached(static_cast<Detached*>(parameter));
        module = detached->module;
        try {
            detached->work();
        } catch (...) {
        }
    }
    if (module) FreeLibraryAndExitThread(module, 0);
    return 0;
}

}  // namespace

bool StartDetached(std::function<void()> work) {
    auto* detached = new (std::nothrow) Detached;
    if (!detached) return false;
    detached->work = std::move(work);
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&RunDetached), &detached->module);
    HANDLE thread = CreateThread(nullptr, 0, RunDetached, detached, 0, nullptr);
    if (!thread) {
        if (detached->module) FreeLibrary(detached->module);
        delete detached;
        return false;
    }
    CloseHandle(thread);
    return true;
}

}  // namespace platform::native
