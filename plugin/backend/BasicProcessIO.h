// A child program with its standard input and output on pipes, and line-oriented text streams
// on them. Every read and write is bounded by the reply time-out: a child that misses it is
// taken as gone, is killed and reaped, and from then on reads fail and writes are dropped,
// exactly as after the child had crashed.
#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace platform {
class ChildProcess;
}
class ChildStreamBuf;

class BasicProcessIO {
public:
    // How long one reply (or one write) may take before the child counts as gone. The player
    // answers every query at once, whatever libVLC is doing, so a missed second means it hangs.
    static constexpr int kDefaultReplyTimeoutMs = 1000;
    // Until its first reply a child may still be starting (libVLC loads its modules): the
    // first read waits this long, unless a time-out was set explicitly.
    static constexpr int kStartupReplyTimeoutMs = 10000;
    // A line longer than this is cut; the rest of it is read and dropped.
    static constexpr std::size_t kMaxLineLength = 64 * 1024;

    BasicProcessIO();
    virtual ~BasicProcessIO();
    BasicProcessIO(const BasicProcessIO&) = delete;
    BasicProcessIO& operator=(const BasicProcessIO&) = delete;

    // Starts the program at the full path; true when the process was created.
    bool Spawn(const std::wstring& path);
    // Must be called before Spawn.
    void SetRedirectError(bool redirect) { redirectError_ = redirect; }
    void SetReplyTimeout(int milliseconds) {
        replyTimeoutMs_ = milliseconds;
        timeoutSet_ = true;
    }

    // Reads the replies from `replies` (which must outlive the reads) instead of a child's
    // output, by the same rules and without a time-out; commands are dropped. For exercising
    // the reading without a process.
    void ReadRepliesFrom(std::streambuf& replies);

    // Null until a successful Spawn and after Cleanup.
    std::ostream* GetOutputStream() { return output_.get(); }
    std::istream* GetInputStream() { return input_.get(); }
    std::istream* GetErrorStream() { return error_.get(); }

    // Writes the text and LF in one piece. Dropped when the child is gone.
    void WriteLine(const std::string& text);
    // Reads one line up to LF; one trailing CR is removed. Empty when nothing can be read.
    void ReadLine(std::string& text);
    void SkipLine();
    // A formatted integer read: white space is skipped, then a sign and digits; a value
    // beyond 32 bits is held at the nearest limit. False when nothing could be read; a reply
    // that is not a number ends the child (the two ends are out of step from there on).
    bool ReadInt(int& value);
    // One white-space-delimited word of at most kMaxWordLength characters.
    bool ReadWord(std::string& word);

    // True while the child can still be talked to; false once it has ended, its channel has
    // broken, or it missed a reply. Replies read from a buffer are available until they fail.
    // A child that has sent something since the last call was running then: the system is
    // asked again only on the call after (a tick that has just had its answer costs nothing).
    bool ReadAvailable();
    // Closes the streams and lets go of the child: it reads end of input and is reaped in the
    // background once it ends.
    void Cleanup();
    // Kills and reaps the child now; the object then behaves as after a crash of the child.
    void Terminate();
    // Process id of the child, 0 when there is none.
    int GetProcessId() const;
    // Lines written to children so far (commands and queries), for measuring.
    std::uint64_t GetLinesWritten() const { return linesWritten_; }

    static constexpr std::size_t kMaxWordLength = 64;

private:
    friend class ChildStreamBuf;
    void OnChildGone(const char* reason);
    // One read operation: all its waits together end at one deadline.
    class ReadWindow {
    public:
        explicit ReadWindow(BasicProcessIO& io);
        ~ReadWindow();

    private:
        BasicProcessIO& io_;
    };
    bool InputUsable() const;
    // Reads up to LF, keeping at most kMaxLineLength characters in `text` (when given).
    bool ConsumeLine(std::string* text);

    bool redirectError_ = false;
    int replyTimeoutMs_ = kDefaultReplyTimeoutMs;
    bool timeoutSet_ = false;
    std::uint64_t linesWritten_ = 0;
    bool answered_ = false;  // the child has answered once: it has started
    int ReadTimeoutMs() const {
        return answered_ || timeoutSet_ ? replyTimeoutMs_ : kStartupReplyTimeoutMs;
    }
    bool gone_ = false;
    bool heardSinceLook_ = false;  // the child has sent something since ReadAvailable asked
    bool lineEndPending_ = false;  // a formatted read left the rest of its line unread
    std::unique_ptr<platform::ChildProcess> child_;
    std::unique_ptr<ChildStreamBuf> outputBuf_, inputBuf_, errorBuf_;
    std::unique_ptr<std::ostream> output_;
    std::unique_ptr<std::istream> input_, error_;
};
