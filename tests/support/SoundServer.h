// A PulseAudio server of the test's own (tests/support/sound_server.sh), which the test can
// freeze (SIGSTOP) under a player: libVLC's audio output then waits inside libVLC's calls, a
// real hang of the kind the player's watchdog is there for. Players see the server through
// ScopedSoundServerEnvironment while they are started.
#pragma once
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/environment.h"
#include "platform/process.h"

namespace soundserver {

class SoundServer {
public:
    SoundServer() {
        child_ = platform::ChildProcess::Spawn(
            std::string(WAVORY_SOURCE_DIR) + "/tests/support/sound_server.sh", false);
        if (!child_) return;
        std::string line = ReadLine(20000);
        std::istringstream words(line);
        std::string tag;
        words >> tag >> address_ >> pid_;
        if (tag != "SERVER") address_.clear();
    }
    ~SoundServer() {
        Resume();
        if (child_) child_->CloseInput();  // the script removes the server
        if (child_) child_->WaitForExit(5000);
    }
    bool Started() const { return !address_.empty() && pid_ > 0; }
    const std::string& Address() const { return address_; }
    bool Freeze() { return platform::SendProcessSignal(pid_, platform::ProcessSignal::Stop); }
    void Resume() {
        if (pid_ > 0) platform::SendProcessSignal(pid_, platform::ProcessSignal::Continue);
    }
    // The server goes away under its clients, as a crashed one does.
    bool Kill() { return platform::SendProcessSignal(pid_, platform::ProcessSignal::Kill); }

private:
    std::string ReadLine(int timeoutMs) {
        std::string line;
        char c = 0;
        std::size_t got = 0;
        while (child_->Read(platform::ChildProcess::Channel::Output, &c, 1, got, timeoutMs) ==
                   platform::IoResult::Done &&
               c != '\n') {
            line.push_back(c);
        }
        return line;
    }

    std::unique_ptr<platform::ChildProcess> child_;
    std::string address_;
    int pid_ = 0;
};

// Child programs started while this lives use `server` (and its default sink).
class ScopedSoundServerEnvironment {
public:
    explicit ScopedSoundServerEnvironment(const SoundServer& server)
        : server_(Saved("PULSE_SERVER")), sink_(Saved("PULSE_SINK")) {
        platform::SetEnvironmentVariable("PULSE_SERVER", server.Address());
        ::unsetenv("PULSE_SINK");
    }
    ~ScopedSoundServerEnvironment() {
        Restore("PULSE_SERVER", server_);
        Restore("PULSE_SINK", sink_);
    }

private:
    static std::optional<std::string> Saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            platform::SetEnvironmentVariable(name, *value);
        } else {
            ::unsetenv(name);
        }
    }
    std::optional<std::string> server_, sink_;
};

}  // namespace soundserver
