// A system-wide name that exists exactly while the process holding it lives.
#pragma once
#include <memory>
#include <string>

namespace platform {

class NamedMutex {
public:
    // Takes the name. `alreadyExisted` tells that another process holds it; the result is
    // then null. Null with alreadyExisted false means the name could not be created at all.
    static std::unique_ptr<NamedMutex> Create(const std::string& name, bool& alreadyExisted);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

private:
    explicit NamedMutex(int fd) : fd_(fd) {}
    int fd_;
};

// True while some process holds `name`.
bool NamedMutexExists(const std::string& name);

}  // namespace platform
