// The process's environment variables, which child programs inherit.
#pragma once
#include <string>

namespace platform {

// Sets (or replaces) a variable; false when the system refuses it.
bool SetEnvironmentVariable(const std::string& name, const std::string& value);

}  // namespace platform
