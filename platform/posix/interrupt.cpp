/*
 * Turns SIGINT and SIGTERM into a flag: after WatchInterruptRequests, InterruptRequested returns
 * the last such signal's number, or 0.
 */
#include "platform/interrupt.h"

#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void NoteRequest(int signal) { requested = signal; }

}  // namespace

void WatchInterruptRequests() {
    struct sigaction action {};
    action.sa_handler = NoteRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int InterruptRequested() { return requested; }

}  // namespace platform
