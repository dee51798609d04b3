#include "../common/native.h"

namespace platform::native {

// The C library's resolver needs no start.
bool StartSockets() { return true; }

}  // namespace platform::native
