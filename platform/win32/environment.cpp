#include "platform/environment.h"

#include <cstdlib>

#include "win32.h"

namespace platform {

// The process's table, which children inherit, and the C runtime's copy that getenv reads.
bool SetEnvironmentVariable(const std::string& name, const std::string& value) {
    std::wstring wideName = win32::Widen(name);
    std::wstring wideValue = win32::Widen(value);
    if (!SetEnvironmentVariableW(wideName.c_str(), wideValue.c_str())) return false;
    return _wputenv_s(wideName.c_str(), wideValue.c_str()) == 0;
}

}  // namespace platform
