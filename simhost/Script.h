// The script language of the stand-in: one command per line, "#" starts a comment.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class Simulator;

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;  // quoted arguments arrive unquoted
    std::optional<int> withinMs;
};

// One command of the language: its name, the number of its arguments, whether an
// expectation's "within MS" may follow them, whether it still runs after quit, what else its
// arguments must be (the problem, if any; null: nothing else) and what it does (false, with
// the reason on standard error, when it could not be done or its expectation did not hold).
struct ScriptCommandRow {
    const char* name;
    std::size_t arguments;
    bool allowsWithin;
    bool runsAfterQuit;
    std::optional<std::string> (*check)(const ScriptCommand& command);
    bool (*run)(Simulator& simulator, const ScriptCommand& command);
};

struct ScriptError {
    int line;
    std::string message;
};

// Parses and checks a whole script; on a bad line returns the error instead.
std::optional<ScriptError> ParseScript(const std::string& text,
                                       std::vector<ScriptCommand>& commands);

// Runs the commands; 0 when every expectation held, 1 at the first that failed.
int RunScript(Simulator& simulator, const std::vector<ScriptCommand>& commands);

// Key names of the keypad: Num0..Num9, Cancel, Enter, F1, F2, F3, or a decimal code; -1 if neither.
int KeyCodeFromName(const std::string& name);
