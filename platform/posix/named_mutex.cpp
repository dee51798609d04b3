// The name is an abstract-namespace Unix socket: the kernel frees it the moment the holding
// process dies, however it dies, and nothing is left behind in the file system.
#include "platform/named_mutex.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr const char* kPrefix = "wavory-mutex-";

// Binds a socket to the name; returns the socket, or -1 with errno set.
int BindName(const std::string& name) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string full = std::string(kPrefix) + name;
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

}  // namespace

std::unique_ptr<NamedMutex> NamedMutex::Create(const std::string& name, bool& alreadyExisted) {
    alreadyExisted = false;
    int fd = BindName(name);
    if (fd < 0) {
        alreadyExisted = (errno == EADDRINUSE);
        return nullptr;
    }
    return std::unique_ptr<NamedMutex>(new NamedMutex(fd));
}

NamedMutex::~NamedMutex() { ::close(fd_); }

bool NamedMutexExists(const std::string& name) {
    int fd = BindName(name);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EADDRINUSE;
}

}  // namespace platform
