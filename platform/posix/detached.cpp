// The layer is one shared library that the host itself links, so it is never unloaded under
// a running thread.
#include <thread>

#include "../common/native.h"

namespace platform::native {

bool StartDetached(std::function<void()> work) {
    try {
        std::thread([work = std::move(work)] {
            try {
                work();
            } catch (...) {
            }
        }).detach();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace platform::native
