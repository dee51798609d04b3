/*
 * Sets a process environment variable with setenv, overwriting any existing value.
 */
#include "platform/environment.h"

#include <stdlib.h>

namespace platform {

bool SetEnvironmentVariable(const std::string& name, const std::string& value) {
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

}  // namespace platform
