// A library that, like the plugin, leaves a child to be reaped in the background when it lets
// go of it: the child is told to linger after its input ends.
#include <memory>
#include <string>

#include "platform/process.h"

extern "C" __declspec(dllexport) int LeaveLingeringChild(const char* program) {
    auto child = platform::ChildProcess::Spawn(program, false);
    if (!child || child->Write("linger\n", 5000) != platform::IoResult::Done) return 0;
    char buffer[64];
    std::string said;
    for (int i = 0; i < 10 && said.find('\n') == std::string::npos; ++i) {
        std::size_t got = 0;
        if (child->Read(platform::ChildProcess::Channel::Output, buffer, sizeof buffer, got,
                        5000) != platform::IoResult::Done)
            return 0;
        said.append(buffer, got);
    }
    if (said.rfind("lingering", 0) != 0) return 0;
    return child->Pid();  // the child outlives `child`: a reaper waits on it from now on
}
