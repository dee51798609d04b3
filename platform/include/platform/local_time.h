// The local calendar time of a moment, safe to call from any thread.
#pragma once
#include <ctime>

namespace platform {

std::tm LocalTime(std::time_t moment);

}  // namespace platform
