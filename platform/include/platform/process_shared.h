// State that every module of a process must see once. On Windows the plugin DLL and the program
// that loads it each link their own copy of the platform layer; the windows' frame savers and
// the dialogs' model and views are kept in one object per process, made by whichever copy asks
// first and found by the others. On Linux the layer is one shared library, so the object is
// simply the module's own.
#pragma once

namespace platform {

// The process's object under `name`, made with `make` by the first caller. It lives as long as
// the process, so no module's unloading leaves another holding a dangling object.
void* ProcessSharedObject(const char* name, void* (*make)());

template <typename T>
T& ProcessShared(const char* name) {
    static T* const object =
        static_cast<T*>(ProcessSharedObject(name, [] { return static_cast<void*>(new T()); }));
    return *object;
}

}  // namespace platform
