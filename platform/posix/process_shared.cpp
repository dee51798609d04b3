#include "platform/process_shared.h"

namespace platform {

// One copy of the layer per process: each name is asked for once, by ProcessShared's static.
void* ProcessSharedObject(const char* /*name*/, void* (*make)()) { return make(); }

}  // namespace platform
