// Children are started with posix_spawn. All our pipe ends are close-on-exec and the child
// closes every descriptor above 2 before it runs the program, so it inherits nothing but its
// three standard channels, whatever other threads of the host have open at that moment.
//
// SIGPIPE: a write to a pipe whose reader has died raises SIGPIPE in the writing thread, and
// its default action ends the whole host. The signal is a host-wide setting we must not
// change from a library, so the writing thread blocks SIGPIPE only for the duration of its
// write() and, when that write produced one, takes it off the thread's pending set with a
// zero-timeout sigtimedwait before the old mask comes back. write() still reports EPIPE, which
// is all we need. A SIGPIPE that was already pending before our write is left alone (one can
// only be pending while the thread blocks it, so the pending set is asked only then).
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A descriptor that is one of 0, 1, 2 would survive dup2 onto itself with close-on-exec set,
// so the child-side ends are moved above 2 first.
bool MoveAboveStandard(int& fd) {
    if (fd > 2) return true;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (moved < 0) return false;
    ::close(fd);
    fd = moved;
    return true;
}

bool MakePipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    if (MoveAboveStandard(ends[0]) && MoveAboveStandard(ends[1])) return true;
    CloseFd(ends[0]);
    CloseFd(ends[1]);
    return false;
}

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&pipeSet_);
        sigaddset(&pipeSet_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSet_, &oldMask_);
        if (sigismember(&oldMask_, SIGPIPE) == 1) {
            sigset_t pending;
            sigemptyset(&pending);
            sigpending(&pending);
            wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        }
    }
    ~SigpipeBlock() {
        if (raised_ && !wasPending_) {
            timespec zero{0, 0};
            while (sigtimedwait(&pipeSet_, nullptr, &zero) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
    }
    void Raised() { raised_ = true; }

private:
    sigset_t pipeSet_;
    sigset_t oldMask_;
    bool wasPending_ = false;
    bool raised_ = false;
};

// Waits for `events` on `fd`, first for `waitMs` (the caller knows what is left), after an
// interruption until the deadline; Done when they came.
IoResult WaitFor(int fd, short events, Clock::time_point deadline, int waitMs) {
    for (;;) {
        pollfd entry{fd, events, 0};
        int ready = ::poll(&entry, 1, waitMs);
        if (ready > 0) return IoResult::Done;
        if (ready == 0) return IoResult::TimedOut;
        if (errno != EINTR) return IoResult::Failed;
        waitMs = MillisecondsLeft(deadline);
    }
}

void ReapInBackground(int pid, int graceMs) {
    auto reap = [pid, graceMs] {
        auto deadline = Clock::now() + std::chrono::milliseconds(graceMs);
        int status = 0;
        for (;;) {
            int result = ::waitpid(pid, &status, WNOHANG);
            if (result == pid || (result < 0 && errno != EINTR)) return;
            if (Clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    };
    try {
        std::thread(reap).detach();
    } catch (...) {
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace

struct ChildProcess::Native {
    int inputFd = -1;   // the child's standard input, our write end
    int outputFd = -1;  // the child's standard output, our read end
    int errorFd = -1;   // the child's standard error, our read end (when captured)
};

ChildProcess::ChildProcess() : native_(std::make_unique<Native>()) {}

std::unique_ptr<ChildProcess> ChildProcess::Spawn(const std::string& path, bool captureError,
                                                  int* error) {
    int input[2] = {-1, -1}, output[2] = {-1, -1}, errors[2] = {-1, -1};
    auto fail = [&](int code) -> std::unique_ptr<ChildProcess> {
        for (int* fd : {&input[0], &input[1], &output[0], &output[1], &errors[0], &errors[1]})
            CloseFd(*fd);
        if (error) *error = code;
        return nullptr;
    };
    if (!MakePipe(input) || !MakePipe(output) || (captureError && !MakePipe(errors)))
        return fail(errno);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    if (captureError)
        posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    // A session of its own: no controlling terminal, so the terminal's Ctrl-C and hang-up
    // do not reach the child. Signal mask and dispositions start clean.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (int signal = 1; signal < 32; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&attributes, &signals);

    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    int result = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) return fail(result);

    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->pid_ = pid;
    Native& ends = *child->native_;
    ends.inputFd = input[1];
    ends.outputFd = output[0];
    ends.errorFd = errors[0];
    input[1] = output[0] = errors[0] = -1;
    fail(0);  // closes the child's ends
    SetNonBlocking(ends.inputFd);
    SetNonBlocking(ends.outputFd);
    if (ends.errorFd >= 0) SetNonBlocking(ends.errorFd);
    return child;
}

ChildProcess::~ChildProcess() {
    CloseFd(native_->inputFd);
    CloseFd(native_->outputFd);
    CloseFd(native_->errorFd);
    if (!reaped_ && !Reap(false)) ReapInBackground(pid_, kReapGraceMs);
}

IoResult ChildProcess::Write(std::string_view data, int timeoutMs) {
    const int fd = native_->inputFd;
    if (fd < 0) return IoResult::Failed;
    // The pipe has room nearly always: the wait comes only when it is full.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!data.empty()) {
        ssize_t written;
        int error = 0;
        {
            SigpipeBlock block;
            written = ::write(fd, data.data(), data.size());
            if (written < 0) error = errno;
            if (error == EPIPE) block.Raised();
        }
        if (written > 0) {
            data.remove_prefix(static_cast<std::size_t>(written));
        } else if (error == EPIPE) {
            return IoResult::Ended;
        } else if (error == EAGAIN) {
            IoResult ready = WaitFor(fd, POLLOUT, deadline, MillisecondsLeft(deadline));
            if (ready != IoResult::Done) return ready;
        } else if (error != EINTR) {
            return IoResult::Failed;
        }
    }
    return IoResult::Done;
}

IoResult ChildProcess::Read(Channel channel, char* buffer, std::size_t capacity, std::size_t& got,
                            int timeoutMs) {
    got = 0;
    const int fd = channel == Channel::Output ? native_->outputFd : native_->errorFd;
    if (fd < 0) return IoResult::Failed;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (int waitMs = timeoutMs;; waitMs = MillisecondsLeft(deadline)) {
        IoResult ready = WaitFor(fd, POLLIN, deadline, waitMs);
        if (ready != IoResult::Done) return ready;
        ssize_t count = ::read(fd, buffer, capacity);
        if (count > 0) {
            got = static_cast<std::size_t>(count);
            return IoResult::Done;
        }
        if (count == 0) return IoResult::Ended;
        if (errno != EAGAIN && errno != EINTR) return IoResult::Failed;
    }
}

bool ChildProcess::Reap(bool block) {
    if (reaped_) return true;
    int status = 0;
    for (;;) {
        pid_t result = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
        if (result == pid_) {
            reaped_ = true;
            if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
            return true;
        }
        if (result == 0) return false;
        if (errno == EINTR) continue;
        reaped_ = true;  // ECHILD: the host lets the system reap its children
        return true;
    }
}

bool ChildProcess::IsRunning() {
    if (Reap(false)) return false;
    if (native_->inputFd < 0) return false;
    pollfd entry{native_->inputFd, 0, 0};
    if (::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    return true;
}

void ChildProcess::Kill() {
    if (reaped_) return;
    ::kill(pid_, SIGKILL);
    WaitForExit(2000);
}

bool ChildProcess::WaitForExit(int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::microseconds(200);
    while (!Reap(false)) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
    return true;
}

void ChildProcess::CloseInput() { CloseFd(native_->inputFd); }

bool SendProcessSignal(int pid, ProcessSignal signal) {
    int number = signal == ProcessSignal::Stop       ? SIGSTOP
                 : signal == ProcessSignal::Continue ? SIGCONT
                                                     : SIGKILL;
    return pid > 0 && ::kill(pid, number) == 0;
}

}  // namespace platform
