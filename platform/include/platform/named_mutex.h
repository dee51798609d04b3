// A system-wide name that exists while at least one process holds it. As with a Windows named
// mutex, several processes may hold the same name at once: creating an existing name still
// holds it, and the name lives until its last holder has let go or died.
#pragma once
#include <memory>
#include <string>

namespace platform {

class NamedMutex {
public:
    // Holds the name. `alreadyExisted` tells that another holder had it already; the name is
    // held all the same. Null only when the name could not be held at all (no descriptor
    // left, every holder place taken).
    static std::unique_ptr<NamedMutex> Create(const std::string& name, bool& alreadyExisted);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

private:
    explicit NamedMutex(int fd) : fd_(fd) {}
    int fd_;
};

enum class NameState { Held, Free, Unknown };

// Whether some process holds `name`; Unknown when the system could not tell (for example no
// descriptor left).
NameState LookUpNamedMutex(const std::string& name);

// True while some process holds `name`; an answer the system could not give counts as held.
inline bool NamedMutexExists(const std::string& name) {
    return LookUpNamedMutex(name) != NameState::Free;
}

}  // namespace platform
