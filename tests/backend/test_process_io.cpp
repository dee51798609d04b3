/*
 * Tests BasicProcessIO against real child processes: small scripts from the test children
 * directory, and /bin/cat, which echoes each written line back. Each test spawns a child, talks to
 * it through WriteLine, ReadLine and ReadInt, and then checks the result. A child that ends,
 * misses a deadline or is let go must leave nothing behind in /proc, and ProcessState 0 means it
 * has no entry there. After each failure, ReadAvailable must report false.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ProcessProbe.h"
#include "backend/BasicProcessIO.h"
#include "platform/process.h"

namespace {

// Polls for up to 8 s, because reaping can come after the call that ended the child. A zombie
// still has a /proc entry, so it does not count as reaped.
bool Reaped(int pid) {
    return probe::WaitUntil([pid] { return probe::ProcessState(pid) == 0; }, 8000);
}

TEST(BasicProcessIO, ReadsLinesAndIntegersByTheReadingRules) {
    BasicProcessIO io;
    ASSERT_TRUE(io.Spawn(probe::Child("lines.sh")));
    int pid = io.GetProcessId();
    std::string line;
    // These expected lines show the reading rules: an empty line comes back empty, and a carriage
    // return before the line end stays in the line.
    for (const char* expected : {"abc", "", "x\r", "plain"}) {
        io.ReadLine(line);
        EXPECT_EQ(line, expected);
    }
    int value = 0;
    EXPECT_TRUE(io.ReadInt(value));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(io.ReadInt(value));
    EXPECT_EQ(value, -7);
    io.ReadLine(line);  // the rest of "-7 tail" goes first
    EXPECT_EQ(line, "after");

    // The child has ended: nothing more can be read, and it is reaped.
    io.ReadLine(line);
    // Once the child has ended, ReadLine yields an empty line rather than keeping the old text.
    EXPECT_EQ(line, "");
    EXPECT_FALSE(io.ReadInt(value));
    EXPECT_FALSE(io.ReadAvailable());
    EXPECT_TRUE(Reaped(pid));
}

TEST(BasicProcessIO, WrittenLinesReachTheChild) {
    BasicProcessIO io;
    ASSERT_TRUE(io.Spawn(L"/bin/cat"));
    EXPECT_TRUE(io.ReadAvailable());
    // cat echoes the line back, so the comparison shows that WriteLine sends the text unchanged,
    // including its trailing space.
    io.WriteLine("load_path file:///a%20b.mp3 ");
    *io.GetOutputStream() << "12" << '\n' << std::flush;
    std::string line;
    io.ReadLine(line);
    EXPECT_EQ(line, "load_path file:///a%20b.mp3 ");
    int value = 0;
    EXPECT_TRUE(io.ReadInt(value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(io.ReadAvailable());
}

// A long stream or a broken file may report a length beyond 32 bits; that is a value, not a
// reply out of step, and must not cost the child its life.
TEST(BasicProcessIO, IntegersBeyondThirtyTwoBitsAreHeldAtTheLimit) {
    BasicProcessIO io;
    ASSERT_TRUE(io.Spawn(L"/bin/cat"));
    // Out-of-range replies clamp to the int limits. For example, "8589934592" is above 2147483647
    // and reads as 2147483647. The lowest limit is written as -2147483647 - 1 because 2147483648
    // is not an int literal.
    struct Case {
        const char* reply;
        int value;
    } cases[] = {
        {"8589934592", 2147483647},
        {"2147483648", 2147483647},
        {"2147483647", 2147483647},
        {"-8589934592", -2147483647 - 1},
        {"+12", 12},
        {"123456789012345678901234567890", 2147483647},
        {"-0", 0},
    };
    for (const Case& c : cases) {
        io.WriteLine(c.reply);
        // The value starts at 5, which differs from every expected result, so a ReadInt that left
        // it untouched would fail the check.
        int value = 5;
        EXPECT_TRUE(io.ReadInt(value)) << c.reply;
        EXPECT_EQ(value, c.value) << c.reply;
    }
    EXPECT_TRUE(io.ReadAvailable());
}

// Replies must come within a second, but a child that is still starting gets longer.
TEST(BasicProcessIO, FirstReplyMayComeLateLaterOnesMayNot) {
    BasicProcessIO io;
    ASSERT_TRUE(io.Spawn(probe::Child("slow_start.sh")));
    // The test assumes the default deadline is at most a second.
    static_assert(BasicProcessIO::kDefaultReplyTimeoutMs <= 1000);
    int value = 0;
    io.WriteLine("version");
    // This first reply is read while the child is still starting, under the longer start-up
    // allowance.
    EXPECT_TRUE(io.ReadInt(value));
    EXPECT_EQ(value, 1);
    io.WriteLine("len");
    EXPECT_TRUE(io.ReadInt(value));
    EXPECT_EQ(value, 2);
    io.WriteLine("len");
    EXPECT_FALSE(io.ReadInt(value));  // silent from now on
    EXPECT_FALSE(io.ReadAvailable());
}

TEST(BasicProcessIO, ReplyThatIsNotANumberEndsTheChild) {
    BasicProcessIO io;
    ASSERT_TRUE(io.Spawn(L"/bin/cat"));
    int pid = io.GetProcessId();
    io.WriteLine("NAH!");
    int value = 5;
    // A failed ReadInt leaves the value as it was and ends the child.
    EXPECT_FALSE(io.ReadInt(value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(io.ReadAvailable());
    EXPECT_EQ(probe::ProcessState(pid), 0);
}

TEST(BasicProcessIO, SpawnOfAMissingOrNonExecutableFileFails) {
    for (const std::wstring& path :
         {std::wstring(L"/nonexistent/wavoryplayer"), probe::Child("../ProcessProbe.h")}) {
        BasicProcessIO io;
        EXPECT_FALSE(io.Spawn(path));
        EXPECT_EQ(io.GetInputStream(), nullptr);
        EXPECT_EQ(io.GetOutputStream(), nullptr);
        // After a failed spawn, every call does nothing harmful: the write is dropped, ReadLine
        // clears "x" to empty, and ReadInt fails.
        io.WriteLine("quit");
        std::string line = "x";
        io.ReadLine(line);
        EXPECT_EQ(line, "");
        int value = 0;
        EXPECT_FALSE(io.ReadInt(value));
        EXPECT_FALSE(io.ReadAvailable());
    }
}

TEST(BasicProcessIO, ChildInheritsOnlyItsStandardChannels) {
    // fopen without the close-on-exec flag leaves this descriptor open across exec. The child
    // reporting "extra:" with nothing after it shows that the spawn keeps it out.
    std::FILE* leaky = std::fopen("/dev/null", "r");  // not close-on-exec
    ASSERT_NE(leaky, nullptr);
    for (bool redirect : {false, true}) {
        SCOPED_TRACE(redirect);
        BasicProcessIO io;
        io.SetRedirectError(redirect);
        ASSERT_TRUE(io.Spawn(probe::Child("inherited.py")));
        std::string line;
        io.ReadLine(line);
        EXPECT_EQ(line, "extra:");
        io.ReadLine(line);
        if (redirect)
            EXPECT_EQ(line.rfind("stderr:pipe:", 0), 0u) << line;
        else
            EXPECT_EQ(line, "stderr:/dev/null");
        io.ReadLine(line);
        EXPECT_EQ(line, "session_leader:True");
        ASSERT_EQ(io.GetErrorStream() != nullptr, redirect);
        if (redirect) {
            std::getline(*io.GetErrorStream(), line);
            EXPECT_EQ(line, "to stderr");
        }
    }
    std::fclose(leaky);
}

// A child that stops answering or stops reading (stopped, deadlocked) counts as gone at the
// deadline, is ended and reaped, and nothing blocks for longer.
TEST(BasicProcessIO, StoppedChildMissesItsDeadlineAndIsEnded) {
    for (bool readSide : {true, false}) {
        SCOPED_TRACE(readSide ? "waiting for a reply" : "writing into a full pipe");
        BasicProcessIO io;
        // A 300 ms deadline keeps both cases short.
        io.SetReplyTimeout(300);
        ASSERT_TRUE(io.Spawn(L"/bin/cat"));
        int pid = io.GetProcessId();
        io.WriteLine("1");
        int value = 0;
        ASSERT_TRUE(io.ReadInt(value));
        ASSERT_TRUE(platform::SendProcessSignal(pid, platform::ProcessSignal::Stop));
        if (readSide) {
            io.WriteLine("2");
            EXPECT_FALSE(io.ReadInt(value));
        } else {
            // Sixty-four 64 KiB blocks are far more than a pipe holds by default, so a write to
            // the stopped cat blocks until the deadline. The loop stops once GetProcessId yields 0
            // or ReadAvailable reports false.
            std::string block(64 * 1024, 'z');
            for (int i = 0; i < 64 && io.GetProcessId() && io.ReadAvailable(); ++i)
                io.WriteLine(block);
        }
        EXPECT_FALSE(io.ReadAvailable());
        EXPECT_EQ(probe::ProcessState(pid), 0);
        io.WriteLine("3");  // dropped
        EXPECT_FALSE(io.ReadInt(value));
    }
}

TEST(BasicProcessIO, OverlongLinesAreCut) {
    BasicProcessIO io;
    ASSERT_TRUE(io.Spawn(probe::Child("long_line.py")));
    std::string line;
    io.ReadLine(line);
    // The line is cut at kMaxLineLength. The next read gives "after", so the rest of the long line
    // is dropped rather than returned as another line.
    EXPECT_EQ(line.size(), BasicProcessIO::kMaxLineLength);
    EXPECT_EQ(line.find_first_not_of('y'), std::string::npos);
    io.ReadLine(line);
    EXPECT_EQ(line, "after");
    EXPECT_TRUE(io.ReadAvailable());
}

TEST(BasicProcessIO, EndlessLineIsCutAndItsWriterEndedAtTheDeadline) {
    BasicProcessIO io;
    io.SetReplyTimeout(300);
    ASSERT_TRUE(io.Spawn(probe::Child("endless.sh")));
    int pid = io.GetProcessId();
    std::string line;
    // ReadLine returns the first kMaxLineLength characters, and the writer must already be ended
    // and reaped by the time it returns.
    io.ReadLine(line);
    EXPECT_EQ(line.size(), BasicProcessIO::kMaxLineLength);
    EXPECT_FALSE(io.ReadAvailable());
    EXPECT_EQ(probe::ProcessState(pid), 0);
}

TEST(BasicProcessIO, WritingToAChildThatStoppedReadingRaisesNoSigpipe) {
    BasicProcessIO io;
    ASSERT_TRUE(io.Spawn(probe::Child("closed_input.sh")));
    int pid = io.GetProcessId();
    // Every write after the child closed its input fails with a broken pipe.
    EXPECT_TRUE(probe::WaitUntil(
        [&] {
            // Each write after the child closed its input must fail quietly, with no SIGPIPE
            // ending the test program. A broken pipe then makes ReadAvailable false.
            io.WriteLine("stop");
            return !io.ReadAvailable();
        },
        5000));
    // Further writes to the closed pipe, and Terminate on a child already ended, must neither
    // raise nor block.
    for (int i = 0; i < 100; ++i) io.WriteLine("quit");
    io.Terminate();
    EXPECT_EQ(probe::ProcessState(pid), 0);
}

TEST(BasicProcessIO, ChildrenAreReapedWhateverWayTheyEnd) {
    {  // the client lets go: the child reads end of input and ends by itself
        BasicProcessIO io;
        ASSERT_TRUE(io.Spawn(L"/bin/cat"));
        int pid = io.GetProcessId();
        // Cleanup closes the pipes, so cat reads end of input and exits by itself.
        io.Cleanup();
        EXPECT_EQ(io.GetInputStream(), nullptr);
        EXPECT_FALSE(io.ReadAvailable());
        EXPECT_TRUE(Reaped(pid));
    }
    {  // killed from outside
        BasicProcessIO io;
        ASSERT_TRUE(io.Spawn(L"/bin/cat"));
        int pid = io.GetProcessId();
        ASSERT_TRUE(platform::SendProcessSignal(pid, platform::ProcessSignal::Kill));
        EXPECT_TRUE(probe::WaitUntil([&] { return !io.ReadAvailable(); }, 5000));
        EXPECT_EQ(probe::ProcessState(pid), 0);
    }
    {  // a child that ignores end of input is ended after a grace period
        int pid = 0;
        {
            // Only the destructor runs here, and it must end a child that ignores end of input.
            BasicProcessIO io;
            ASSERT_TRUE(io.Spawn(probe::Child("closed_input.sh")));
            pid = io.GetProcessId();
        }
        EXPECT_TRUE(Reaped(pid));
    }
}

}  // namespace
