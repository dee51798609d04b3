// Children are started with CreateProcess. Their three standard channels are pipes whose
// parent ends are opened for overlapped I/O, so every read and write can be bounded by a
// wait and cancelled; the child's ends are the only handles it inherits. The child runs
// without a console window of its own.
#include "platform/process.h"

#include <atomic>

#include "../common/native.h"
#include "win32.h"

namespace platform {
namespace {

// Counts the pipes this process makes. Together with the process id it gives each pipe a unique
// name. Because it is atomic, names stay unique when children are spawned from several threads at
// once.
std::atomic<unsigned> pipeSerial{0};

// Closes a channel only once. The handle is reset to INVALID_HANDLE_VALUE, so a later call does
// nothing, such as the destructor running after CloseInput.
void CloseChannel(HANDLE& handle) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
}

// A one-way pipe: `ours` for overlapped use in this process, `theirs` inheritable for the
// child. `childReads` says which way the data flows.
bool MakePipe(bool childReads, HANDLE& ours, HANDLE& theirs) {
    std::wstring name = L"\\\\.\\pipe\\wavory-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(pipeSerial++);
    // The server end is ours: outbound when the child reads, inbound when the child writes.
    // FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail if a pipe with this name already exists.
    DWORD access = (childReads ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND) |
                   FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE;
    ours = CreateNamedPipeW(name.c_str(), access, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT,
                            1, 65536, 65536, 0, nullptr);
    if (ours == INVALID_HANDLE_VALUE) return false;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // The child's end is opened as a client of the same name, with no sharing and without
    // overlapped I/O, so the child gets an ordinary synchronous handle. Its security attributes
    // make it inheritable.
    theirs = CreateFileW(name.c_str(), childReads ? GENERIC_READ : GENERIC_WRITE, 0, &inherit,
                         OPEN_EXISTING, 0, nullptr);
    // On failure the server end is closed as well, so a false return leaves nothing open and both
    // handles at INVALID_HANDLE_VALUE.
    if (theirs == INVALID_HANDLE_VALUE) {
        CloseHandle(ours);
        ours = INVALID_HANDLE_VALUE;
        return false;
    }
    return true;
}

// Runs one overlapped transfer to completion or to the time-out; a transfer that is cut off
// is cancelled and what it moved so far is counted.
IoResult Transfer(HANDLE pipe, bool write, void* data, DWORD size, DWORD& moved, int timeoutMs) {
    moved = 0;
    OVERLAPPED overlapped{};
    // A manual-reset event, unsignalled at first, that the system sets when the transfer
    // completes.
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!overlapped.hEvent) return IoResult::Failed;
    BOOL done = write ? WriteFile(pipe, data, size, nullptr, &overlapped)
                      : ReadFile(pipe, data, size, nullptr, &overlapped);
    // The error is read at once, before any other call can replace it.
    DWORD error = done ? ERROR_SUCCESS : ::GetLastError();
    IoResult result = IoResult::Done;
    // The transfer failed without going pending. A closed or disconnected pipe means the stream
    // has ended; any other error is a failure.
    if (!done && error != ERROR_IO_PENDING) {
        result = (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ||
                  error == ERROR_PIPE_NOT_CONNECTED)
                     ? IoResult::Ended
                     : IoResult::Failed;
    } else {
        // A time-out of zero or less becomes a zero wait, which only sees a transfer that has
        // already completed.
        if (WaitForSingleObject(overlapped.hEvent,
                                static_cast<DWORD>(timeoutMs > 0 ? timeoutMs : 0)) !=
            WAIT_OBJECT_0) {
            // After the cancel, the blocking GetOverlappedResult below waits until the system is
            // done with the OVERLAPPED and the buffer before this function returns. Part of the
            // data may still have moved.
            CancelIoEx(pipe, &overlapped);
            result = IoResult::TimedOut;
        }
        if (GetOverlappedResult(pipe, &overlapped, &moved, TRUE)) {
            // A completed transfer that moved bytes is Done even after a time-out. A read that
            // moved nothing keeps its earlier result, so a cut-off read stays TimedOut.
            if (moved > 0 || !write) result = moved > 0 ? IoResult::Done : result;
        } else {
            // ERROR_OPERATION_ABORTED is the cancelled transfer, so the result stays TimedOut.
            DWORD last = ::GetLastError();
            if (last == ERROR_BROKEN_PIPE || last == ERROR_NO_DATA ||
                last == ERROR_PIPE_NOT_CONNECTED)
                result = IoResult::Ended;
            else if (last != ERROR_OPERATION_ABORTED)
                result = IoResult::Failed;
        }
    }
    CloseHandle(overlapped.hEvent);
    return result;
}

// Waits for the child off the caller's thread. The child gets graceMs to exit by itself; after
// that it is terminated and given up to five seconds more. The handle is closed either way, and
// the lambda holds its own copies of the handle and the grace time.
void ReapInBackground(HANDLE process, int graceMs) {
    auto reap = [process, graceMs] {
        if (WaitForSingleObject(process, static_cast<DWORD>(graceMs)) != WAIT_OBJECT_0) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
        }
        CloseHandle(process);
    };
    // When StartDetached reports failure, the child is terminated and its handle closed at once,
    // without the grace period.
    if (!native::StartDetached(reap)) {
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
}

// Wraps the path in double quotes and writes each inner quote as backslash-quote. For example,
// C:\My Tools\run.exe becomes "C:\My Tools\run.exe", which stays one argument despite the space.
std::wstring QuotedCommandLine(const std::wstring& path) {
    std::wstring quoted = L"\"";
    for (wchar_t c : path) quoted += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
    return quoted + L"\"";
}

}  // namespace

// The handles behind a ChildProcess. INVALID_HANDLE_VALUE marks a channel that is closed or was
// never made.
struct ChildProcess::Native {
    HANDLE process = nullptr;
    HANDLE input = INVALID_HANDLE_VALUE;   // the child's standard input, our write end
    HANDLE output = INVALID_HANDLE_VALUE;  // the child's standard output, our read end
    HANDLE error = INVALID_HANDLE_VALUE;   // the child's standard error, when captured
};

ChildProcess::ChildProcess() : native_(std::make_unique<Native>()) {}

std::unique_ptr<ChildProcess> ChildProcess::Spawn(const std::string& path, bool captureError,
                                                  int* error) {
    // Indexes 0, 1 and 2 are standard input, output and error. The ours entries are the overlapped
    // ends kept here; the theirs entries are the inheritable ends handed to the child.
    HANDLE ours[3] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
    HANDLE theirs[3] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
    auto closeAll = [&](HANDLE* handles) {
        for (int i = 0; i < 3; ++i)
            if (handles[i] != INVALID_HANDLE_VALUE) CloseHandle(handles[i]);
    };
    // Each failure path closes whatever has been opened so far and reports the system error
    // through error, when error is given.
    auto fail = [&](DWORD code) -> std::unique_ptr<ChildProcess> {
        closeAll(ours);
        closeAll(theirs);
        if (error) *error = static_cast<int>(code);
        return nullptr;
    };
    // Standard input is a pipe the child reads; standard output is one it writes.
    if (!MakePipe(true, ours[0], theirs[0]) || !MakePipe(false, ours[1], theirs[1]))
        return fail(::GetLastError());
    if (captureError) {
        if (!MakePipe(false, ours[2], theirs[2])) return fail(::GetLastError());
    } else {
        // Without capture, the child's standard error goes to the NUL device. ours[2] then stays
        // invalid, so a later Read of the error channel returns Failed.
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        theirs[2] = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr);
        if (theirs[2] == INVALID_HANDLE_VALUE) return fail(::GetLastError());
    }

    // Only the three channels are inherited, whatever else the host has open.
    SIZE_T listSize = 0;
    // This first call only asks for the buffer size; the list itself then lives in the string's
    // storage.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::string listBuffer(listSize, '\0');
    auto attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBuffer.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &listSize))
        return fail(::GetLastError());
    // PROC_THREAD_ATTRIBUTE_HANDLE_LIST limits inheritance to the three handles in theirs, even
    // though bInheritHandles is TRUE below.
    UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, theirs,
                              sizeof theirs, nullptr, nullptr);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = theirs[0];
    startup.StartupInfo.hStdOutput = theirs[1];
    startup.StartupInfo.hStdError = theirs[2];
    startup.lpAttributeList = attributes;
    std::wstring program = win32::Widen(path);
    std::wstring commandLine = QuotedCommandLine(program);
    PROCESS_INFORMATION info{};
    // Without an application name the system finds the program as a command line names it:
    // a path without an extension gets ".exe".
    BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                  &startup.StartupInfo, &info);
    // The error is taken before DeleteProcThreadAttributeList, which could replace it.
    DWORD startError = ::GetLastError();
    DeleteProcThreadAttributeList(attributes);
    if (!started) return fail(startError);
    // The handle to the child's main thread is not needed.
    CloseHandle(info.hThread);

    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->pid_ = static_cast<int>(info.dwProcessId);
    Native& native = *child->native_;
    native.process = info.hProcess;
    native.input = ours[0];
    native.output = ours[1];
    native.error = ours[2];
    // Our ends now belong to the ChildProcess. Resetting them keeps fail from closing them.
    ours[0] = ours[1] = ours[2] = INVALID_HANDLE_VALUE;
    // This closes only the child's ends, which the child holds through inheritance, and sets
    // *error to 0 on success.
    fail(0);  // closes the child's ends
    return child;
}

// The channels are closed first, so the child sees end of input and closed output pipes. If the
// child has already exited, its handle is closed here. Otherwise the handle goes to
// ReapInBackground, which owns it from then on.
ChildProcess::~ChildProcess() {
    CloseChannel(native_->input);
    CloseChannel(native_->output);
    CloseChannel(native_->error);
    if (!native_->process) return;
    if (Reap(false))
        CloseHandle(native_->process);
    else
        ReapInBackground(native_->process, kReapGraceMs);
}

// timeoutMs bounds the whole write, not each chunk: each chunk of at most 65536 bytes gets the
// time still left. For example, 200000 bytes take four transfers (3 × 65536 + 3392) sharing one
// deadline. If a result other than Done comes back while data remains, that result is returned. If
// the last bytes went out anyway, the result is Done.
IoResult ChildProcess::Write(std::string_view data, int timeoutMs) {
    if (native_->input == INVALID_HANDLE_VALUE) return IoResult::Failed;
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs > 0 ? timeoutMs : 0);
    while (!data.empty()) {
        ULONGLONG now = GetTickCount64();
        // Once the deadline has passed, left is 0, so each further transfer gets a zero wait.
        int left = now >= deadline ? 0 : static_cast<int>(deadline - now);
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 65536));
        DWORD moved = 0;
        IoResult result =
            Transfer(native_->input, true, const_cast<char*>(data.data()), chunk, moved, left);
        data.remove_prefix(moved);
        if (result != IoResult::Done) return data.empty() ? IoResult::Done : result;
    }
    return IoResult::Done;
}

IoResult ChildProcess::Read(Channel channel, char* buffer, std::size_t capacity, std::size_t& got,
                            int timeoutMs) {
    got = 0;
    // Any channel other than Output reads standard error.
    HANDLE pipe = channel == Channel::Output ? native_->output : native_->error;
    if (pipe == INVALID_HANDLE_VALUE || capacity == 0) return IoResult::Failed;
    DWORD moved = 0;
    // A single read moves at most 1 MiB, whatever the capacity.
    DWORD size = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 20));
    IoResult result = Transfer(pipe, false, buffer, size, moved, timeoutMs);
    got = moved;
    if (moved > 0) return IoResult::Done;
    // A read that completed with no bytes is reported as Ended.
    return result == IoResult::Done ? IoResult::Ended : result;
}

// Records the exit code only once; after that, reaped_ answers without touching the handle. With
// block false this only polls.
bool ChildProcess::Reap(bool block) {
    if (reaped_) return true;
    if (WaitForSingleObject(native_->process, block ? INFINITE : 0) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    if (GetExitCodeProcess(native_->process, &code)) exitCode_ = static_cast<int>(code);
    reaped_ = true;
    return true;
}

// Reports false once the child has exited, and also once CloseInput has closed its standard input,
// even if the child still runs.
bool ChildProcess::IsRunning() {
    if (Reap(false)) return false;
    return native_->input != INVALID_HANDLE_VALUE;
}

// Terminates the child with exit code 1, then waits up to two seconds so the exit code can be
// recorded.
void ChildProcess::Kill() {
    if (reaped_) return;
    TerminateProcess(native_->process, 1);
    WaitForExit(2000);
}

// A time-out of zero or less only polls.
bool ChildProcess::WaitForExit(int timeoutMs) {
    if (reaped_) return true;
    DWORD wait = static_cast<DWORD>(timeoutMs > 0 ? timeoutMs : 0);
    if (WaitForSingleObject(native_->process, wait) != WAIT_OBJECT_0) return false;
    return Reap(false);
}

// Closing our write end is how the child sees end of input.
void ChildProcess::CloseInput() { CloseChannel(native_->input); }

// Stopping and continuing a whole process is the native API's suspend and resume.
bool SendProcessSignal(int pid, ProcessSignal signal) {
    // Ids of zero or less are refused.
    if (pid <= 0) return false;
    HANDLE process =
        OpenProcess(PROCESS_TERMINATE | PROCESS_SUSPEND_RESUME, FALSE, static_cast<DWORD>(pid));
    if (!process) return false;
    bool sent = false;
    // Kill terminates the process with exit code 1. Stop calls ntdll's NtSuspendProcess and any
    // other signal calls NtResumeProcess, both looked up at run time. Their NTSTATUS result means
    // success when it is not negative.
    if (signal == ProcessSignal::Kill) {
        sent = TerminateProcess(process, 1) != 0;
    } else {
        using NativeCall = LONG(WINAPI*)(HANDLE);
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        auto call = reinterpret_cast<NativeCall>(reinterpret_cast<void*>(::GetProcAddress(
            ntdll, signal == ProcessSignal::Stop ? "NtSuspendProcess" : "NtResumeProcess")));
        sent = call && call(process) >= 0;
    }
    CloseHandle(process);
    return sent;
}

}  // namespace platform
