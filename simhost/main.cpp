// wavory-sim: loads the plugin the way the simulator does and drives it, interactively or
// from a script. Run it in a simulator directory (options.cfg, plugins/).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Interactive.h"
#include "OptionsDialog.h"
#include "Script.h"
#include "Simulator.h"
#include "platform/interrupt.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: wavory-sim [--no-host] [--script FILE|-]\n"
                 "Run in a simulator directory holding options.cfg and plugins/.\n");
}

bool IsPlainFile(const std::string& path) {
    try {
        std::error_code error;
        return std::filesystem::is_regular_file(std::filesystem::path(path), error);
    } catch (...) {
        return false;  // a name the system cannot take
    }
}

bool ReadScript(const std::string& source, std::string& text) {
    std::ostringstream buffer;
    if (source == "-") {
        buffer << std::cin.rdbuf();
    } else {
        // Only a file: a device (on Windows "aux.txt" names the AUX port) or a pipe could hold
        // the read forever.
        if (!IsPlainFile(source)) return false;
        std::ifstream in(source, std::ios::binary);
        if (!in) return false;
        buffer << in.rdbuf();
    }
    text = buffer.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SimulatorOptions options;
    const char* scriptSource = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-host") == 0) {
            options.noHost = true;
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            scriptSource = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }

    std::vector<ScriptCommand> commands;
    if (scriptSource) {
        std::string text;
        if (!ReadScript(scriptSource, text)) {
            std::fprintf(stderr, "cannot read script %s: not a readable file\n", scriptSource);
            return 2;
        }
        if (auto error = ParseScript(text, commands)) {
            std::fprintf(stderr, "script line %d: %s\n", error->line, error->message.c_str());
            return 2;
        }
    }

    if (scriptSource) AnswerChoosersForScripts();
    // Ctrl+C or a kill end the run the normal way: the plugin's end, settings saved, the
    // terminal as it was.
    platform::WatchInterruptRequests();
    Simulator simulator(options);
    std::string error;
    if (!simulator.Load(error)) {
        std::fprintf(stderr, "wavory-sim: %s\n", error.c_str());
        return 2;
    }
    int status = scriptSource ? RunScript(simulator, commands) : RunInteractive(simulator);
    simulator.Quit();
    if (int signal = platform::InterruptRequested()) {
        std::fprintf(stderr, "wavory-sim: ended by signal %d\n", signal);
        return 128 + signal;
    }
    return status;
}
