// Every call that comes in from the host (the exports, the timer, window and dialog
// procedures) and every worker thread's body runs inside Guarded: nothing the radio throws may
// unwind into the simulator or end its process. A throw is logged with the place it came from,
// once for each place and message, and the call returns as if it had done nothing.
//
//   return Guarded("panel window procedure", LResult{0}, [&] { return WndProc(...); });
#pragma once
#include <utility>

// Logs the exception being handled; called inside a catch block.
void ReportEscaped(const char* where) noexcept;

template <typename Result, typename Body>
Result Guarded(const char* where, Result fallback, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        ReportEscaped(where);
        return fallback;
    }
}

template <typename Body>
void Guarded(const char* where, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        ReportEscaped(where);
    }
}
