// A holder binds an abstract-namespace Unix socket: the kernel frees it the moment the holding
// process dies, however it dies, and nothing is left behind in the file system. One socket
// address has one owner, so each holder of a name takes one of a fixed set of places: the
// first holder "wavory-mutex-NAME", later ones "wavory-mutex-NAME#1" and on. The name exists
// while any of its places is bound.
#include "platform/named_mutex.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr const char* kPrefix = "wavory-mutex-";
constexpr int kMaxHolders = 16;

std::string PlaceName(const std::string& name, int place) {
    std::string full = std::string(kPrefix) + name;
    if (place > 0) full += "#" + std::to_string(place);
    return full;
}

// Binds a socket to the place; returns the socket, or -1 with errno set.
int BindPlace(const std::string& name, int place) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string full = PlaceName(name, place);
    if (full.size() + 1 > sizeof(address.sun_path)) full.resize(sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, full.data(), full.size());  // sun_path[0] == 0: abstract
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + full.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

NameState LookUpPlace(const std::string& name, int place) {
    int fd = BindPlace(name, place);
    if (fd >= 0) {
        ::close(fd);
        return NameState::Free;
    }
    return errno == EADDRINUSE ? NameState::Held : NameState::Unknown;
}

}  // namespace

std::unique_ptr<NamedMutex> NamedMutex::Create(const std::string& name, bool& alreadyExisted) {
    alreadyExisted = false;
    int fd = -1;
    int place = 0;
    for (; place < kMaxHolders && fd < 0; ++place) {
        fd = BindPlace(name, place);
        if (fd < 0 && errno != EADDRINUSE) return nullptr;
    }
    if (fd < 0) {
        alreadyExisted = true;
        return nullptr;
    }
    int taken = place - 1;
    for (int other = 0; other < kMaxHolders && !alreadyExisted; ++other) {
        if (other != taken) alreadyExisted = LookUpPlace(name, other) != NameState::Free;
    }
    return std::unique_ptr<NamedMutex>(new NamedMutex(fd));
}

NamedMutex::~NamedMutex() { ::close(fd_); }

NameState LookUpNamedMutex(const std::string& name) {
    bool unknown = false;
    for (int place = 0; place < kMaxHolders; ++place) {
        NameState state = LookUpPlace(name, place);
        if (state == NameState::Held) return NameState::Held;
        if (state == NameState::Unknown) unknown = true;
    }
    return unknown ? NameState::Unknown : NameState::Free;
}

}  // namespace platform
