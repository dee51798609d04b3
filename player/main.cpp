// wavoryplayer: plays media with libVLC as the plugin tells it over standard input, answers
// its queries on standard output, and ends on "quit" or when the plugin's process is gone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "CommandLine.h"
#include "CommandLoop.h"
#include "MediaEngine.h"
#include "MutexWatch.h"
#include "PlayerLog.h"
#include "VlcArguments.h"

namespace {

constexpr int kStuckExitCode = 3;

// The plugin that started us is gone: nobody reads our replies any more. The libVLC objects
// are left to the system, as the command loop may be inside libVLC right now.
[[noreturn]] void EndWithPlugin() {
    std::cout.flush();
    std::fflush(stderr);
    std::_Exit(0);
}

// libVLC hangs in a call: the player can no longer play anything, yet it would answer every
// query. Ending lets the plugin start a fresh one.
[[noreturn]] void EndStuck() {
    std::fflush(stderr);
    std::_Exit(kStuckExitCode);
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    // Never destroyed: the mutex watch's thread may still write to it while main returns.
    static player::PlayerLog& log = *new player::PlayerLog;
    log.Open();
    auto engine = player::MediaEngine::Create(
        player::VlcArguments(std::getenv(player::kExtraArgumentsVariable)),
        [](const std::string& line) { log.Write(line); },
        [](const std::string& line) { log.WriteFolded(line); }, EndStuck);
    if (!engine) {
        log.Write("libVLC could not be started");
        log.Close();
        return 1;
    }
    player::MutexWatch watch([] {
        log.Write("The plugin's mutex is gone; the player ends");
        EndWithPlugin();
    });
    player::CommandLoop loop(*engine, watch, log, std::cout);

    bool quit = loop.Run(std::cin);

    // The input has ended without "quit": a player that follows the plugin's mutex lives on
    // until the mutex is gone; any other player has nobody left to serve.
    if (!quit && watch.IsFollowing()) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    engine.reset();
    log.Close();
    return 0;
}
