/*
 * Parses and runs test scripts. ParseScript tokenizes each line and looks its first word up in
 * kCommands, then in OptionsCommands(). Where the row allows it, it strips a trailing "within MS",
 * then checks the argument count and the row's check function. RunScript looks each command up
 * again and calls its run function on the Simulator, stopping at the first failure or interrupt.
 * Expectations poll through Await, which runs frames until the condition holds or time runs out,
 * and they report failures on standard error with the script line.
 */
#include "Script.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "OptionsCommands.h"
#include "PanelCommands.h"
#include "Simulator.h"
#include "host/HostVariables.h"
#include "platform/interrupt.h"
#include "platform/keyboard.h"
#include "radio/KeyInput.h"

namespace {

// Splits a line into words; a word in double quotes may hold blanks, and \" or \\ inside it.
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // '#' starts a comment only where a word would begin; inside an unquoted word such as a#b
        // it is kept.
        if (line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    c = line[i++];
                word += c;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        // An empty quoted word "" still becomes an argument.
        words.push_back(word);
    }
    return true;
}

bool ParseInt(const std::string& text, int& value) {
    // Digits only, with no sign, and at most nine of them, so stoi cannot overflow an int
    // (999999999 is below 2^31).
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stoi(text);
    return true;
}

bool ParseFloat(const std::string& text, float& value) {
    std::istringstream in(text);
    in >> value;
    // The whole text must be one number: "1.5" passes, while "1.5x" leaves x unread and fails.
    return in && in.peek() == EOF;
}

std::string ReadLogFile() {
    // The whole log file is re-read on every call, so each poll sees lines written since the last
    // one; a missing file reads as empty.
    std::ifstream in("wavory.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool LogContains(const std::string& needle) {
    std::istringstream log(ReadLogFile());
    std::string line;
    while (std::getline(log, line))
        if (line.find(needle) != std::string::npos) return true;
    return false;
}

std::string PadRow(const std::string& text) {
    // Pads to 20 characters, counting UTF-8 sequences as one character.
    std::size_t characters = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++characters;
    return characters >= 20 ? text : text + std::string(20 - characters, ' ');
}

// Runs frames until `holds` is true or `withinMs` pass; without a time it is checked once.
bool Await(Simulator& simulator, const std::optional<int>& withinMs,
           const std::function<bool()>& holds) {
    // The condition is tested before any frame runs, so an expectation that already holds costs no
    // time.
    if (holds()) return true;
    if (!withinMs) return false;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(*withinMs);
    // An interrupt ends the wait early, and the expectation then counts as not held.
    while (std::chrono::steady_clock::now() < end && !platform::InterruptRequested()) {
        simulator.RunFor(Simulator::kFrameMs);
        if (holds()) return true;
    }
    return false;
}

void Dump(Simulator& simulator) {
    std::printf("|%s|\n|%s|\n", simulator.Row(0).c_str(), simulator.Row(1).c_str());
    std::fflush(stdout);
}

bool Fail(const ScriptCommand& command, const std::string& what) {
    std::fprintf(stderr, "line %d: %s failed: %s\n", command.line, command.name.c_str(),
                 what.c_str());
    return false;
}

std::optional<std::string> CheckRow(const ScriptCommand& command) {
    if (command.args[0] != "0" && command.args[0] != "1") return "row must be 0 or 1";
    return std::nullopt;
}

bool ExpectRow(Simulator& simulator, const ScriptCommand& command) {
    const auto& a = command.args;
    int row = a[0] == "1" ? 1 : 0;
    bool match = command.name == "expect-row-match";
    // For an exact comparison the regex goes unused and an empty pattern is built only so the
    // object exists. regex_match must cover the whole 20-character row, trailing padding included.
    std::regex pattern(match ? a[1] : "", std::regex::extended);
    // Exact expectations are padded like the row itself, so "expect-row 0 Hi" compares against Hi
    // followed by 18 spaces.
    std::string expected = match ? a[1] : PadRow(a[1]);
    bool held = Await(simulator, command.withinMs, [&] {
        std::string seen = simulator.Row(row);
        return match ? std::regex_match(seen, pattern) : seen == expected;
    });
    if (!held)
        return Fail(command, "expected \"" + expected + "\", row " + a[0] + " is \"" +
                                 simulator.Row(row) + "\"");
    return true;
}

bool ExpectLog(Simulator& simulator, const ScriptCommand& command) {
    const auto& a = command.args;
    if (!Await(simulator, command.withinMs, [&] { return LogContains(a[0]); }))
        return Fail(command,
                    "no log line contains \"" + a[0] + "\"; the log is:\n" + ReadLogFile());
    return true;
}

bool ExpectMessage(Simulator& simulator, const ScriptCommand& command) {
    const auto& a = command.args;
    auto shown = [&] {
        // Every message box recorded since the simulator started counts, and nothing here clears
        // them, so an earlier box with the same text satisfies a later expectation.
        for (const auto& message : simulator.Messages())
            if (message == a[0]) return true;
        return false;
    };
    if (!Await(simulator, command.withinMs, shown))
        return Fail(command, "no message box \"" + a[0] + "\"");
    return true;
}

bool ExpectVar(Simulator& simulator, const ScriptCommand& command) {
    const auto& a = command.args;
    // The row's check has already limited both arguments to plain numbers, so these conversions do
    // not throw.
    std::size_t index = static_cast<std::size_t>(std::stoi(a[0]));
    float expected = std::stof(a[1]);
    if (index >= simulator.VariableCount()) return Fail(command, "no variable " + a[0]);
    if (!Await(simulator, command.withinMs,
               [&] { return std::fabs(simulator.Variable(index) - expected) < 1e-3f; }))
        return Fail(command,
                    "variable " + a[0] + " is " + std::to_string(simulator.Variable(index)));
    return true;
}

bool PanelCommand(Simulator& simulator, const ScriptCommand& command) {
    std::string error;
    // Only click and panel-shot use this run function, so any name other than click means a panel
    // shot.
    bool done = command.name == "click" ? ClickPanelButton(simulator, command.args[0], error)
                                        : SavePanelShot(simulator, command.args[0], error);
    return done || Fail(command, error);
}

using Args = const ScriptCommand&;
using Sim = Simulator&;
using Problem = std::optional<std::string>;

// The whole language. After quit, only the rows that run after quit still do anything.
const ScriptCommandRow kCommands[] = {
    {"load-map", 0, false, false, nullptr,
     [](Sim s, Args) {
         // Only marks the map as loaded; from the next frame on, the second system variable is
         // exchanged too.
         s.SetMapLoaded();
         return true;
     }},
    {"wait", 1, false, true,
     [](Args c) -> Problem {
         int number;
         if (!ParseInt(c.args[0], number)) return "wait takes milliseconds";
         return std::nullopt;
     },
     [](Sim s, Args c) {
         // The check allows digits only, so stoi cannot throw here; the time passes as frames and
         // ends early on an interrupt.
         s.RunFor(std::stoi(c.args[0]));
         return true;
     }},
    {"key", 1, false, false,
     [](Args c) -> Problem {
         if (KeyCodeFromName(c.args[0]) < 0) return "unknown key " + c.args[0];
         return std::nullopt;
     },
     [](Sim s, Args c) {
         // The key is queued, not delivered, so the plugin sees it on a later frame; an
         // expectation that follows needs a wait or within.
         s.PressKey(KeyCodeFromName(c.args[0]));
         return true;
     }},
    {"click", 1, false, false,
     [](Args c) -> Problem {
         if (!IsPanelButtonName(c.args[0])) return "unknown panel button " + c.args[0];
         return std::nullopt;
     },
     PanelCommand},
    {"panel-shot", 1, false, false, nullptr, PanelCommand},
    {"pause", 1, false, false,
     [](Args c) -> Problem {
         if (c.args[0] != "on" && c.args[0] != "off") return "pause takes on or off";
         return std::nullopt;
     },
     [](Sim s, Args c) {
         s.SetPause(c.args[0] == "on");
         return true;
     }},
    {"abort-input", 0, false, false, nullptr,
     [](Sim s, Args) {
         // The value reaches the plugin in the next frame's variable exchange.
         s.Variable(HostVariable::AbortInput) = 1;
         return true;
     }},
    {"start-station", 0, false, false, nullptr,
     [](Sim s, Args) {
         s.Variable(HostVariable::StartStation) = 1;
         return true;
     }},
    {"media-key", 0, false, false, nullptr,
     [](Sim, Args) {
         // Injected through the platform's keyboard input rather than through a variable, unlike
         // the keypad keys.
         platform::InjectKeyPress(platform::VK_MEDIA_PLAY_PAUSE);
         return true;
     }},
    {"expect-message", 1, true, true, nullptr, ExpectMessage},
    {"expect-row", 2, true, true, CheckRow, ExpectRow},
    {"expect-row-match", 2, true, true,
     [](Args c) -> Problem {
         // Compiling the pattern here rejects a bad one at parse time, so ExpectRow's own
         // construction cannot throw mid-run.
         if (auto problem = CheckRow(c)) return problem;
         try {
             std::regex check(c.args[1], std::regex::extended);
         } catch (const std::regex_error&) {
             return "bad regular expression";
         }
         return std::nullopt;
     },
     ExpectRow},
    {"expect-log", 1, true, true, nullptr, ExpectLog},
    {"expect-var", 2, true, true,
     [](Args c) -> Problem {
         int number;
         float value;
         // Only the index's form is checked; whether it names a variable is known only once the
         // plugin is loaded, so ExpectVar checks that.
         if (!ParseInt(c.args[0], number) || !ParseFloat(c.args[1], value))
             return "expect-var takes an index and a number";
         return std::nullopt;
     },
     ExpectVar},
    {"dump", 0, false, true, nullptr,
     [](Sim s, Args) {
         Dump(s);
         return true;
     }},
    {"quit", 0, false, true, nullptr,
     [](Sim s, Args) {
         // Unloads the plugin; RunScript then skips the later rows that do not run after quit (all
         // but wait, dump, quit and the expectations).
         s.Quit();
         return true;
     }},
};

const ScriptCommandRow* FindCommand(const std::string& name) {
    // The built-in table is searched first, so an options row with the same name is never found.
    for (const ScriptCommandRow& row : kCommands)
        if (name == row.name) return &row;
    for (const ScriptCommandRow& row : OptionsCommands())
        if (name == row.name) return &row;
    return nullptr;
}

}  // namespace

int KeyCodeFromName(const std::string& name) {
    KeyCode code = Key::FromName(name);
    if (code >= 0) return code;
    // A name that is not a key name may be a plain decimal code; "-5" or "abc" gives -1.
    return ParseInt(name, code) ? code : -1;
}

std::optional<ScriptError> ParseScript(const std::string& text,
                                       std::vector<ScriptCommand>& commands) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> words;
        std::string error;
        if (!Tokenize(line, words, error)) return ScriptError{number, error};
        if (words.empty()) continue;
        ScriptCommand command;
        command.line = number;
        command.name = words[0];
        const ScriptCommandRow* row = FindCommand(command.name);
        if (!row) return ScriptError{number, "unknown command " + command.name};
        command.args.assign(words.begin() + 1, words.end());
        // "within" is recognised only as the last word but one, so "expect-row 0 Hi within 500"
        // leaves the args 0 and Hi with withinMs 500. For a row that doesn't allow it, the words
        // stay as arguments and the count check rejects them.
        if (row->allowsWithin && command.args.size() >= 2 &&
            command.args[command.args.size() - 2] == "within") {
            int ms;
            if (!ParseInt(command.args.back(), ms))
                return ScriptError{number, "within takes milliseconds"};
            command.withinMs = ms;
            command.args.resize(command.args.size() - 2);
        }
        // The count is checked after any within has been removed.
        if (command.args.size() != row->arguments)
            return ScriptError{number, "wrong number of arguments for " + command.name};
        if (auto problem = row->check ? row->check(command) : std::nullopt)
            return ScriptError{number, *problem};
        commands.push_back(command);
    }
    return std::nullopt;
}

int RunScript(Simulator& simulator, const std::vector<ScriptCommand>& commands) {
    for (const auto& command : commands) {
        // An interrupt ends the run with 128 plus the signal number, as shells report a signal.
        if (int signal = platform::InterruptRequested()) return 128 + signal;
        // Every command came through ParseScript, so this lookup finds a row.
        const ScriptCommandRow* row = FindCommand(command.name);
        if (!simulator.IsLoaded() && !row->runsAfterQuit) continue;  // nothing left to drive
        if (!row->run(simulator, command)) return 1;
    }
    return 0;
}
