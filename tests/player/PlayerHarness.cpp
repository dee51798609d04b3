/*
 * Builds the helpers the player tests use: a line reader over a child process's pipes, the
 * player's query forms on top of it, a temporary working directory, media generated with sox and
 * shared by the whole program, the media server child, and recordings of the private PulseAudio
 * null sink made with parec. TestMedia::Get and PrivateSink each build their state once, in a
 * function-local static. The sink's constructor sets PULSE_SINK, so players started after it play
 * into that sink. Recordings are raw 16-bit stereo at 44.1 kHz; Rms and Frequency measure them,
 * and RecordHeard calls RecordSink again when playback stalled.
 */
#include "PlayerHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/environment.h"
#include "platform/fs.h"

namespace playertest {
namespace fs = std::filesystem;

// WAVORY_TEST_PLAYER names another player program, such as the Windows player under Wine.
std::string PlayerPath() {
    const char* other = std::getenv("WAVORY_TEST_PLAYER");
    // An unset or empty variable falls back to the player in the build tree.
    if (other && *other) return other;
    return std::string(WAVORY_BUILD_DIR) + "/sim/plugins/wavory_files/player/wavoryplayer";
}

LineChild::LineChild(const std::string& path) {
    child_ = platform::ChildProcess::Spawn(path, false);
}

void LineChild::Send(const std::string& line) {
    // With no child running, the line is dropped without any error; the LF is added here, so
    // callers pass the bare command.
    if (child_) child_->Write(line + "\n", kReplyTimeoutMs);
}

std::optional<std::string> LineChild::ReadLine(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Lines already in the buffer are returned before any read, so one read that brought
        // several lines serves several calls.
        std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();  // a Windows player's CR LF
            return line;
        }
        // The time left is worked out again on each pass, so several partial reads together still
        // end within timeoutMs.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Once the output has ended, only complete lines already buffered are returned; text after
        // the last LF is never returned.
        if (!child_ || ended_ || left.count() <= 0) return std::nullopt;
        char buffer[4096];
        std::size_t got = 0;
        platform::IoResult result =
            child_->Read(platform::ChildProcess::Channel::Output, buffer, sizeof buffer, got,
                         static_cast<int>(left.count()));
        if (result == platform::IoResult::Done) {
            pending_.append(buffer, got);
        } else if (result != platform::IoResult::TimedOut) {
            // Any result other than Done or TimedOut marks the output as ended, so later calls
            // stop reading from the child.
            ended_ = true;
        }
    }
}

std::string TestMedia::Uri(const std::string& name) const {
    const char* drive = std::getenv("WAVORY_TEST_PLAYER_DRIVE");
    return "file://" + std::string(drive && *drive ? "/" + std::string(drive) : "") + folder + "/" +
           name;
}

std::string Player::Query(const std::string& line) {
    Send(line);
    // A missing reply becomes the literal text <no reply>, so a test comparing against an expected
    // reply fails with a readable value.
    return ReadLine().value_or("<no reply>");
}

long long Player::QueryNumber(const std::string& line) {
    std::string reply = Query(line);
    try {
        // std::stoll reads a leading number and ignores the text after it, so "12abc" gives 12;
        // text with no leading number, such as <no reply>, or a number out of range gives
        // kNotANumber.
        return std::stoll(reply);
    } catch (...) {
        return kNotANumber;
    }
}

std::vector<std::string> Player::QueryBlock(const std::string& line) {
    std::vector<std::string> lines;
    Send(line);
    // The count line is kept as the first element, so a count of 1 followed by "audio 2 44100"
    // returns {"1", "audio 2 44100"}.
    std::optional<std::string> count = ReadLine();
    if (!count) return lines;
    lines.push_back(*count);
    // atoi gives 0 for a count that is not a number, so only that line comes back; a block that
    // stops early ends at the first time-out.
    int n = std::atoi(count->c_str());
    for (int i = 0; i < n; ++i) {
        std::optional<std::string> next = ReadLine();
        if (!next) break;
        lines.push_back(*next);
    }
    return lines;
}

std::string Player::PollUntil(const std::string& line,
                              const std::function<bool(const std::string&)>& accept,
                              int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string reply;
    for (;;) {
        reply = Query(line);
        // The deadline is checked only after a query, so the query always runs at least once; a
        // reply that was never accepted is still returned, and each query can itself wait up to
        // kReplyTimeoutMs.
        if (accept(reply) || std::chrono::steady_clock::now() > deadline) return reply;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int Player::Quit() {
    Send("quit");
    // Returns -2 when the player has not ended within kReplyTimeoutMs.
    if (!WaitForExit(kReplyTimeoutMs)) return -2;
    return ExitCode();
}

TempDirectory::TempDirectory() {
    std::random_device random;
    // The random suffix keeps the folders of test programs running at the same time apart.
    fs::path path = fs::temp_directory_path() / ("wavory-player-" + std::to_string(random()));
    fs::create_directories(path);
    path_ = path.string();
    // The old directory is saved so the destructor can go back to it before it deletes this one.
    previous_ = platform::GetCurrentDirectory();
    platform::SetCurrentDirectory(path_);
}

TempDirectory::~TempDirectory() {
    // The process leaves the folder first and only then removes it.
    platform::SetCurrentDirectory(previous_);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    fs::remove_all(path_, ignored);
}

namespace {

// True only when the command's exit status is zero.
bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string MakeMedia() {
    std::random_device random;
    fs::path folder = fs::temp_directory_path() / ("wavory-media-" + std::to_string(random()));
    fs::create_directories(folder);
    std::string dir = folder.string();
    // tags.txt becomes the comment file of tone1000.ogg, which gives it its TITLE and ARTIST tags.
    std::ofstream(dir + "/tags.txt") << "TITLE=Test Title\nARTIST=Test Artist\n";
    std::ofstream(dir + "/text.txt") << "This is not audio.\n";
    std::ofstream(dir + "/loop.seconds") << "10\n";
    const std::string sox = "sox -q -V0 -n ";
    // The && chain stops at the first sox run that fails, and the empty result tells the fixture's
    // SetUp that no media is available.
    bool ok = Run(sox + "-r 44100 -c 2 " + dir + "/tone440.wav synth 6 sine 440 vol 0.5") &&
              Run(sox + "--comment-file " + dir + "/tags.txt -r 48000 -c 1 " + dir +
                  "/tone1000.ogg synth 6 sine 1000 vol 0.5") &&
              Run(sox + "-r 44100 -c 2 " + dir + "/short.wav synth 1 sine 660 vol 0.5") &&
              Run(sox + "-r 48000 -c 2 " + dir + "/long.wav synth 30 sine 440 vol 0.5") &&
              Run(sox + "-r 44100 -c 2 -C 128 " + dir + "/loop.mp3 synth 10 sine 440 vol 0.5");
    return ok ? dir : std::string();
}

}  // namespace

TestMedia::~TestMedia() {
    std::error_code ignored;
    // The folder is empty when sox failed, and then nothing is removed.
    if (!folder.empty()) fs::remove_all(folder, ignored);
}

const TestMedia& TestMedia::Get() {
    // Built on the first call and once per program; its destructor runs when the program exits.
    static const TestMedia media{MakeMedia()};
    return media;
}

MediaServer::MediaServer()
    : child_(std::string(WAVORY_SOURCE_DIR) + "/tests/player/media_server.py") {
    // If the script did not start, port_ stays 0 and Started() returns false.
    if (!child_.Started()) return;
    // The server is sent the media folder on its input and answers with a line of the form "PORT
    // n".
    child_.Send(TestMedia::Get().folder);
    std::optional<std::string> line = child_.ReadLine();
    // "PORT 8123" gives port 8123; any other reply, or none at all, leaves the port at 0.
    if (line && line->rfind("PORT ", 0) == 0) port_ = std::atoi(line->c_str() + 5);
}

std::string MediaServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

double Recording::Rms() const {
    // An empty recording returns 0, which avoids dividing by zero.
    if (samples.empty()) return 0;
    double sum = 0;
    for (std::int16_t s : samples) sum += double(s) * s;
    // Both interleaved channels count together in this one root mean square.
    return std::sqrt(sum / samples.size());
}

double Recording::Frequency() const {
    // Only windows that sound all through count, and the median of their frequencies is the
    // answer: a window that catches a stream's start, a gap or a switch of tone measures
    // something between, and must not pull the result.
    constexpr std::size_t kBlock = 2 * 441;  // 10 ms of stereo samples
    constexpr int kBlocksPerWindow = 10;
    std::vector<double> windows;
    int crossings = 0;
    int loudInRow = 0;
    for (std::size_t start = 0; start + kBlock <= samples.size(); start += kBlock) {
        double sum = 0;
        // Only even indices are read, which is the left channel.
        for (std::size_t i = start; i < start + kBlock; i += 2)
            sum += double(samples[i]) * samples[i];
        // A block whose left-channel RMS is below 300 counts as quiet and throws away the window
        // being collected.
        if (std::sqrt(sum / (kBlock / 2)) < 300) {
            loudInRow = 0;
            crossings = 0;
            continue;
        }
        // Crossings are counted only inside the block; the step from the previous block's last
        // sample to this block's first is not compared.
        for (std::size_t i = start + 2; i < start + kBlock; i += 2) {
            if ((samples[i - 2] < 0) != (samples[i] < 0)) ++crossings;
        }
        if (++loudInRow == kBlocksPerWindow) {
            // A cycle has two crossings, and ten blocks make 0.1 s; a 440 Hz tone gives about 88
            // crossings, and 88 / 2 / 0.1 = 440.
            windows.push_back(crossings / 2.0 / (kBlocksPerWindow * 0.01));
            loudInRow = 0;
            crossings = 0;
        }
    }
    if (windows.size() < 2) return 0;  // less than 0.2 s of steady sound
    std::sort(windows.begin(), windows.end());
    // With an even number of windows this takes the upper of the two middle values; with 4 windows
    // it takes index 2.
    return windows[windows.size() / 2];
}

Recording RecordHeard(double seconds) {
    // A loaded machine may stall playback for a moment; a stall is not what is under test.
    Recording heard;
    // Records at most three times and returns the last recording, even when none of them passed.
    for (int attempt = 0; attempt < 3; ++attempt) {
        heard = RecordSink(seconds);
        // A recording is kept once it has a steady tone and more than half the time asked for; 1.0
        // s needs more than 0.5 s.
        if (heard.Frequency() > 0 && heard.Seconds() > seconds / 2) break;
    }
    return heard;
}

Recording RecordSink(double seconds) {
    // parec needs a moment to connect, and the monitor starts with what the sink had
    // buffered; so record longer and keep the last `seconds` only.
    std::string file = (fs::temp_directory_path() /
                        ("wavory-rec-" + std::to_string(std::random_device()()) + ".raw"))
                           .string();
    std::ostringstream command;
    // timeout stops parec after the time asked for plus kRecorderStartSeconds; asking for 0.8 s
    // records for 1.8 s.
    command << "timeout " << seconds + kRecorderStartSeconds << " parec -d " << PrivateSink()
            << ".monitor --format=s16le --rate=44100"
            << " --channels=2 --latency-msec=20 --raw > " << file << " 2>/dev/null";
    std::system(command.str().c_str());
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    Recording recording;
    // wanted counts int16 values, two per frame; 0.8 s gives 2 × 35280 = 70560.
    std::size_t wanted = 2 * static_cast<std::size_t>(seconds * 44100);
    std::size_t all = bytes.size() / 2;
    // Keeps only the last wanted values; a shorter recording, or no file at all, keeps everything
    // it has, which may be nothing.
    std::size_t first = all > wanted ? all - wanted : 0;
    // Dividing by 2 drops an odd trailing byte.
    recording.samples.resize(all - first);
    std::memcpy(recording.samples.data(), bytes.data() + first * 2, recording.samples.size() * 2);
    return recording;
}

std::vector<std::string> PlayerFixture::OwnLogLines() const {
    std::vector<std::string> lines;
    std::ifstream log(dir.File("wavoryplayer.txt"));
    std::string line;
    while (std::getline(log, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();   // a Windows player's text file
        if (!line.empty() && line[0] != '[') lines.push_back(line);  // libVLC's begin with '['
    }
    return lines;
}

namespace {

struct NullSink {
    NullSink() {
        // A random sink name keeps test programs running at the same time on separate sinks.
        std::string candidate = "playertest" + std::to_string(std::random_device()());
        std::string indexFile = (fs::temp_directory_path() / (candidate + ".module")).string();
        std::string load = "pactl load-module module-null-sink sink_name=" + candidate + " > " +
                           indexFile + " 2>/dev/null";
        if (std::system(load.c_str()) == 0) {
            std::ifstream(indexFile) >> module;
            name = candidate;
            // Set in this process's environment, so player processes started later inherit it and
            // play into this sink.
            platform::SetEnvironmentVariable("PULSE_SINK", name);
        }
        fs::remove(indexFile);
    }
    ~NullSink() {
        // module stays -1 when loading failed, and then nothing is unloaded.
        if (module >= 0) Run("pactl unload-module " + std::to_string(module) + " 2>/dev/null");
    }
    std::string name;
    int module = -1;
};

}  // namespace

const std::string& PrivateSink() {
    // A static, so the sink is loaded once, on the first call, and unloaded when the program
    // exits.
    static const NullSink sink;
    return sink.name;
}

bool AudioServerRunning() {
    // pactl info runs first; only when the server answers does PrivateSink create the sink, and an
    // empty name means it could not be loaded.
    return std::system("pactl info >/dev/null 2>&1") == 0 && !PrivateSink().empty();
}

}  // namespace playertest
