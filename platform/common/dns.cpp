/*
 * Finds the names that reverse DNS gives for the addresses a host name resolves to, waiting no
 * longer than a time limit. LookupHostNamesBehind runs ReverseNames on a detached thread. That
 * thread writes its result into a shared Lookup and signals it, while the caller waits on the
 * condition variable. A timeout, or a thread that cannot be started, gives an empty list; the
 * shared_ptr keeps Lookup alive for whichever side finishes last.
 */
#include "platform/dns.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "native.h"
#include "sockets.h"

namespace platform {

namespace {

// The resolver's calls cannot be interrupted, so they run on a thread of their own that
// shares this with the caller; whichever of the two leaves last frees it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    // Set together with names under the mutex. The wait's predicate checks it, so a spurious
    // wake-up does not end the wait early.
    bool finished = false;
    std::vector<std::string> names;
};

// Gives an empty list when sockets cannot start or the name does not resolve. NI_NAMEREQD makes an
// address with no reverse name fail and be skipped, rather than yield numeric text. Duplicate
// names are dropped, keeping first-seen order.
std::vector<std::string> ReverseNames(const std::string& name) {
    std::vector<std::string> names;
    if (!native::StartSockets()) return names;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Restricting to SOCK_STREAM keeps the resolver from repeating each address once per socket
    // type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &addresses) != 0) return names;
    for (addrinfo* a = addresses; a; a = a->ai_next) {
        char host[NI_MAXHOST];
        if (getnameinfo(a->ai_addr, static_cast<socklen_t>(a->ai_addrlen), host, sizeof host,
                        nullptr, 0, NI_NAMEREQD) != 0)
            continue;
        if (std::find(names.begin(), names.end(), host) == names.end()) names.emplace_back(host);
    }
    freeaddrinfo(addresses);
    return names;
}

}  // namespace

std::vector<std::string> LookupHostNamesBehind(const std::string& name, int timeoutMs) {
    auto lookup = std::make_shared<Lookup>();
    // The shared Lookup and the name are captured by value, so the thread keeps its own copies
    // after the caller has returned.
    bool started = native::StartDetached([lookup, name] {
        std::vector<std::string> names;
        // Any exception in the lookup is swallowed. The thread still marks the lookup finished,
        // with no names.
        try {
            names = ReverseNames(name);
        } catch (...) {
        }
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->names = std::move(names);
        lookup->finished = true;
        lookup->done.notify_all();
    });
    if (!started) return {};
    std::unique_lock<std::mutex> lock(lookup->mutex);
    // A negative timeout counts as 0, so the caller returns at once unless the lookup has already
    // finished.
    if (!lookup->done.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                               [&] { return lookup->finished; }))
        return {};
    return lookup->names;
}

}  // namespace platform
