#include "host/Guard.h"

#include <exception>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "host/Log.h"

namespace {

// A fault that recurs at every tick is told once; a few hundred different ones at most.
constexpr std::size_t kMaxReported = 256;
std::mutex reportedLock;
std::set<std::pair<std::string, std::string>> reported;  // guarded by reportedLock

std::string Describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace

void ReportEscaped(const char* where) noexcept {
    try {
        const std::string what = Describe(std::current_exception());
        {
            std::lock_guard<std::mutex> hold(reportedLock);
            if (reported.size() >= kMaxReported) return;
            if (!reported.emplace(where, what).second) return;
        }
        Log() << L"Error: " << what << L" (caught in " << where << L"; the radio goes on)";
    } catch (...) {
        // Not even the report could be made (no memory): the radio goes on without it.
    }
}
