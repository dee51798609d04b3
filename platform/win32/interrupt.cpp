// Ctrl+C, Ctrl+Break and the console window's close are noted instead of ending the process.
#include "platform/interrupt.h"

#include <atomic>
#include <csignal>

#include "win32.h"

namespace platform {
namespace {

std::atomic<int> requested{0};

BOOL WINAPI NoteRequest(DWORD event) {
    requested = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
    return TRUE;
}

}  // namespace

void WatchInterruptRequests() { SetConsoleCtrlHandler(NoteRequest, TRUE); }

int InterruptRequested() { return requested; }

}  // namespace platform
