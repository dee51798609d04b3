// Takes over the process's standard error: whatever any part of the process writes there
// (libraries included) arrives line by line at a callback on a thread of its own, instead of
// going anywhere by itself.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace platform {

class ErrorCapture {
public:
    using LineHandler = std::function<void(const std::string& line)>;
    // Lines longer than this are cut into pieces of this size.
    static constexpr std::size_t kMaxLine = 4096;

    // Null when standard error could not be taken over; it then stays as it was.
    static std::unique_ptr<ErrorCapture> Start(LineHandler onLine);
    // Hands on what is still buffered, ends the reader and gives standard error back.
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    struct State;

private:
    explicit ErrorCapture(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
