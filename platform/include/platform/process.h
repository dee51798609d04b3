// A child program started by full path with its standard input and output (and optionally
// its standard error) on pipes. The child inherits no other descriptor, gets no terminal of
// its own, and every wait on it is bounded. Writing to a child that has died reports Broken;
// it never raises a signal in the caller.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum class IoResult { Done, TimedOut, Ended, Failed };

class ChildProcess {
public:
    enum class Channel { Output, Error };

    // Null when the program could not be started; `error` then holds the system error number.
    static std::unique_ptr<ChildProcess> Spawn(const std::string& path, bool captureError,
                                               int* error = nullptr);
    // Closes the pipes. A child that has not been reaped yet is reaped in the background:
    // it gets `kReapGraceMs` to end by itself and is killed after that.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    static constexpr int kReapGraceMs = 5000;

    // Writes all of `data` to the child's standard input. Done, TimedOut (the child did not
    // take it in time), Ended (the child closed its input: it has died) or Failed.
    IoResult Write(std::string_view data, int timeoutMs);
    // Reads what is there, up to `capacity` bytes, waiting at most `timeoutMs` for the first
    // byte. Done with `got` > 0, TimedOut, Ended (end of data) or Failed.
    IoResult Read(Channel channel, char* buffer, std::size_t capacity, std::size_t& got,
                  int timeoutMs);

    // True while the child has not ended and its input channel is not broken. Reaps a child
    // that has ended.
    bool IsRunning();
    // Ends the child at once (SIGKILL, which also ends a stopped child) and reaps it.
    void Kill();
    // Waits up to `timeoutMs` for the child to end by itself; true when it has ended.
    bool WaitForExit(int timeoutMs);
    // The exit code once the child has ended normally, -1 otherwise.
    int ExitCode() const { return exitCode_; }
    int Pid() const { return pid_; }

    void CloseInput();

private:
    struct Native;  // the system's names for the process and our ends of its pipes

    ChildProcess();
    bool Reap(bool block);

    int pid_ = 0;
    bool reaped_ = false;
    int exitCode_ = -1;
    std::unique_ptr<Native> native_;
};

enum class ProcessSignal { Stop, Continue, Kill };
// Sends a signal to any process; false when it could not be sent.
bool SendProcessSignal(int pid, ProcessSignal signal);

}  // namespace platform
