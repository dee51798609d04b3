#include "../common/native.h"
#include "../common/sockets.h"

namespace platform::native {

// Winsock is started once per process and left running until it ends.
bool StartSockets() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

}  // namespace platform::native
