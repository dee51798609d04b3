// Standard error becomes the write end of a pipe; a reader thread cuts what arrives into lines.
#include "platform/error_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>

namespace platform {

struct ErrorCapture::State {
    LineHandler onLine;
    int readEnd = -1;
    int savedError = -1;
    std::thread reader;

    void Read() {
        std::string line;
        char buffer[4096];
        for (;;) {
            ssize_t got = ::read(readEnd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            for (ssize_t i = 0; i < got; ++i) {
                char c = buffer[i];
                if (c == '\n') {
                    onLine(line);
                    line.clear();
                } else if (line.size() >= kMaxLine) {
                    onLine(line);
                    line.assign(1, c);
                } else {
                    line.push_back(c);
                }
            }
        }
        if (!line.empty()) onLine(line);
    }
};

std::unique_ptr<ErrorCapture> ErrorCapture::Start(LineHandler onLine) {
    auto state = std::make_unique<State>();
    state->onLine = std::move(onLine);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
    std::fflush(stderr);
    state->savedError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (state->savedError < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
        if (state->savedError >= 0) ::close(state->savedError);
        ::close(ends[0]);
        ::close(ends[1]);
        return nullptr;
    }
    ::close(ends[1]);
    state->readEnd = ends[0];
    State* raw = state.get();
    state->reader = std::thread([raw] { raw->Read(); });
    return std::unique_ptr<ErrorCapture>(new ErrorCapture(std::move(state)));
}

ErrorCapture::ErrorCapture(std::unique_ptr<State> state) : state_(std::move(state)) {}

ErrorCapture::~ErrorCapture() {
    std::fflush(stderr);
    // Putting the old standard error back closes the pipe's last write end (unless a child
    // inherited it), so the reader sees the end of its data.
    ::dup2(state_->savedError, STDERR_FILENO);
    ::close(state_->savedError);
    if (state_->reader.joinable()) state_->reader.join();
    ::close(state_->readEnd);
}

}  // namespace platform
