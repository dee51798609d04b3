// Loading shared libraries at run time.
#pragma once
#include <string>

namespace platform {

using LibraryHandle = void*;

// Null on failure; LibraryError() then says why.
LibraryHandle LoadLibrary(const std::string& path);
void* GetProcAddress(LibraryHandle library, const std::string& name);
void FreeLibrary(LibraryHandle library);
std::string LibraryError();

}  // namespace platform
