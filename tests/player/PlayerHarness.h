// Helpers of the player tests: the real player binary on pipes, generated media, the test
// HTTP server, and a recorder of what a private PulseAudio null sink plays.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

namespace playertest {

constexpr int kReplyTimeoutMs = 5000;

std::string PlayerPath();

// A child program with line-based standard input and output.
class LineChild {
public:
    explicit LineChild(const std::string& path);
    bool Started() const { return child_ != nullptr; }
    void Send(const std::string& line);
    // The next line without its LF; empty result when none came within the time-out.
    std::optional<std::string> ReadLine(int timeoutMs = kReplyTimeoutMs);
    void CloseInput() { child_->CloseInput(); }
    bool WaitForExit(int timeoutMs) { return child_->WaitForExit(timeoutMs); }
    int ExitCode() const { return child_->ExitCode(); }
    bool IsRunning() { return child_->IsRunning(); }
    void Kill() { child_->Kill(); }

private:
    std::unique_ptr<platform::ChildProcess> child_;
    std::string pending_;
    bool ended_ = false;
};

// The player, started in the current working directory (its log lands there).
class Player : public LineChild {
public:
    Player() : LineChild(PlayerPath()) {}
    // Sends a query and returns its one-line reply ("<no reply>" when none came).
    std::string Query(const std::string& line);
    // The reply as a number; kNotANumber for anything else.
    long long QueryNumber(const std::string& line);
    static constexpr long long kNotANumber = -999999;
    // A counted block: the count line, then that many lines.
    std::vector<std::string> QueryBlock(const std::string& line);
    // Repeats the query until `accept` takes its reply or `timeoutMs` pass; the last reply.
    std::string PollUntil(const std::string& line,
                          const std::function<bool(const std::string&)>& accept, int timeoutMs);
    std::string PollUntil(const std::string& line, const std::string& wanted, int timeoutMs) {
        return PollUntil(
            line, [&](const std::string& r) { return r == wanted; }, timeoutMs);
    }
    // Sends "quit" and waits for the exit; the exit code, or -2 when it did not end.
    int Quit();
};

// A fresh temporary folder that is made the current directory while the object lives.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string previous_;
};

// Media generated with sox into one folder, once per test program.
struct TestMedia {
    ~TestMedia();  // removes the folder at the end of the test program
    std::string folder;
    // A Windows player under Wine sees the folder on drive WAVORY_TEST_PLAYER_DRIVE ("Z:").
    std::string Uri(const std::string& name) const;
    static const TestMedia& Get();
};
// Files of TestMedia::Get().folder:
//   tone440.wav      6 s, 440 Hz, stereo, 44.1 kHz, no tags
//   tone1000.ogg     6 s, 1000 Hz, mono, 48 kHz, TITLE "Test Title", ARTIST "Test Artist"
//   short.wav        1 s, 660 Hz, stereo, 44.1 kHz
//   long.wav         30 s, 440 Hz, stereo, 48 kHz
//   loop.mp3         10 s, 440 Hz (the server's endless stream), loop.seconds
//   text.txt         a text file

// The test server of media_server.py on 127.0.0.1, serving TestMedia's folder.
class MediaServer {
public:
    MediaServer();
    bool Started() const { return port_ > 0; }
    std::string Url(const std::string& path) const;

private:
    LineChild child_;
    int port_ = 0;
};

// A null sink of this test program's own, made the default of the players it starts, so that
// tests running at the same time (and anything on "radio") do not hear each other.
const std::string& PrivateSink();

// Seconds of what the private sink plays, as 16-bit stereo at 44.1 kHz.
struct Recording {
    std::vector<std::int16_t> samples;  // interleaved left, right
    double Seconds() const { return samples.size() / 2 / 44100.0; }
    double Rms() const;
    // The tone's frequency in the left channel, from the zero crossings of its loud
    // stretches; 0 when less than 0.2 s is loud.
    double Frequency() const;
};
constexpr double kRecorderStartSeconds = 1.0;
Recording RecordSink(double seconds);
// As RecordSink, but records again (a few times at most) while the sink plays no steady tone
// for at least half the time, as when a busy machine stalls playback for a moment.
Recording RecordHeard(double seconds);
bool AudioServerRunning();

}  // namespace playertest

#include <gtest/gtest.h>

namespace playertest {

// A player started in a fresh working directory; quit at the end when it still runs.
class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AudioServerRunning())
            << "no PulseAudio server: run under scripts/with-audio.sh";
        ASSERT_FALSE(TestMedia::Get().folder.empty()) << "sox could not make the test media";
        ASSERT_TRUE(player.Started()) << "cannot start " << PlayerPath();
    }
    void TearDown() override {
        if (player.IsRunning()) player.Quit();
    }
    std::string Uri(const std::string& name) const { return TestMedia::Get().Uri(name); }
    // Lines of the player's log that the player itself writes (libVLC writes there too).
    std::vector<std::string> OwnLogLines() const;

    bool audioReady = AudioServerRunning();  // before the player: it sets up the sink it uses
    TempDirectory dir;
    Player player;
};

}  // namespace playertest
