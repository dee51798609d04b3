/*
 * Converts a time_t to local broken-down time with the reentrant localtime_r.
 */
#include "platform/local_time.h"

namespace platform {

std::tm LocalTime(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return local;
}

}  // namespace platform
