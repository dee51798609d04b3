/*
 * Tests BasicThread's launch rules with a worker whose Entry waits on a flag, so the test decides
 * when each run ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "ProcessProbe.h"
#include "backend/BasicThread.h"

namespace {

class GatedWorker : public BasicThread {
public:
    // Releasing and joining here lets a worker that is still waiting finish before the object goes
    // away.
    ~GatedWorker() override {
        release = true;
        Join();
    }
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};

protected:
    void Entry() override {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++runs;
    }
};

TEST(BasicThread, RunsOneJobAtATimeAndCanBeLaunchedAgain) {
    GatedWorker worker;
    EXPECT_FALSE(worker.IsAlive());
    worker.Launch();
    EXPECT_TRUE(worker.IsAlive());  // at once, before the worker has been scheduled
    try {
        worker.Launch();
        FAIL() << "a second launch must throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot create thread twice!");
    }
    worker.release = true;
    EXPECT_TRUE(probe::WaitUntil([&] { return !worker.IsAlive(); }, 5000));
    EXPECT_EQ(worker.runs, 1);

    // Launching again after the first run has ended is allowed. The release flag is still true, so
    // this run ends at once and the run count becomes 2.
    worker.Launch();
    EXPECT_TRUE(probe::WaitUntil([&] { return !worker.IsAlive(); }, 5000));
    EXPECT_EQ(worker.runs, 2);
}

}  // namespace
