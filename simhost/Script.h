// The script language of the stand-in: one command per line, "#" starts a comment.
#pragma once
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

struct ScriptError {
    int line;
    std::string message;
};

// Parses and checks a whole script; on a bad line returns the error instead.
std::optional<ScriptError> ParseScript(const std::string& text, std::vector<ScriptCommand>& commands);

// Runs the commands; 0 when every expectation held, 1 at the first that failed.
int RunScript(Simulator& simulator, const std::vector<ScriptCommand>& commands);

// Key names of the keypad: Num0..Num9, Cancel, Enter, F1, F2, F3, or a decimal code; -1 if neither.
int KeyCodeFromName(const std::string& name);
