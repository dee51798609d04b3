#include "Script.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "PanelCommands.h"
#include "OptionsCommands.h"
#include "Simulator.h"
#include "host/HostVariables.h"
#include "platform/interrupt.h"
#include "platform/keyboard.h"

namespace {

// Splits a line into words; a word in double quotes may hold blanks, and \" or \\ inside it.
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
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
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

bool ParseInt(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stoi(text);
    return true;
}

bool ParseFloat(const std::string& text, float& value) {
    std::istringstream in(text);
    in >> value;
    return in && in.peek() == EOF;
}

struct CommandShape {
    std::size_t minArgs, maxArgs;
    bool allowsWithin;
};

const std::map<std::string, CommandShape> kCommands = {
    {"load-map", {0, 0, false}},       {"wait", {1, 1, false}},           {"key", {1, 1, false}},
    {"click", {1, 1, false}},          {"pause", {1, 1, false}},          {"abort-input", {0, 0, false}},
    {"start-station", {0, 0, false}},  {"media-key", {0, 0, false}},      {"expect-message", {1, 1, true}},
    {"expect-row", {2, 2, true}},      {"expect-row-match", {2, 2, true}}, {"expect-log", {1, 1, true}},
    {"expect-var", {2, 2, true}},      {"dump", {0, 0, false}},           {"quit", {0, 0, false}},
    {"panel-shot", {1, 1, false}},
    // The options dialog and the plugin's settings page.
    {"open-options", {0, 0, false}},   {"options-page", {1, 1, false}},   {"options-ok", {0, 0, false}},
    {"options-cancel", {0, 0, false}}, {"control-set", {2, 2, false}},    {"control-click", {1, 1, false}},
    {"expect-control", {2, 2, true}},  {"dialog-shot", {1, 1, false}},
};

std::optional<std::string> CheckArguments(const ScriptCommand& command) {
    const auto& a = command.args;
    int number;
    float value;
    if (command.name == "wait" && !ParseInt(a[0], number)) return "wait takes milliseconds";
    if (command.name == "key" && KeyCodeFromName(a[0]) < 0) return "unknown key " + a[0];
    if (command.name == "click" && !IsPanelButtonName(a[0])) return "unknown panel button " + a[0];
    if (command.name == "pause" && a[0] != "on" && a[0] != "off") return "pause takes on or off";
    if ((command.name == "expect-row" || command.name == "expect-row-match") && a[0] != "0" && a[0] != "1")
        return "row must be 0 or 1";
    if (command.name == "expect-row-match") {
        try {
            std::regex check(a[1], std::regex::extended);
        } catch (const std::regex_error&) {
            return "bad regular expression";
        }
    }
    if (command.name == "expect-var" && (!ParseInt(a[0], number) || !ParseFloat(a[1], value)))
        return "expect-var takes an index and a number";
    if (IsOptionsCommand(command.name)) return CheckOptionsArguments(command);
    return std::nullopt;
}

std::string ReadLogFile() {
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
bool Await(Simulator& simulator, const std::optional<int>& withinMs, const std::function<bool()>& holds) {
    if (holds()) return true;
    if (!withinMs) return false;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(*withinMs);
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
    std::fprintf(stderr, "line %d: %s failed: %s\n", command.line, command.name.c_str(), what.c_str());
    return false;
}

bool RunExpectation(Simulator& simulator, const ScriptCommand& command) {
    const auto& a = command.args;
    if (command.name == "expect-row" || command.name == "expect-row-match") {
        int row = a[0] == "1" ? 1 : 0;
        bool match = command.name == "expect-row-match";
        std::regex pattern(match ? a[1] : "", std::regex::extended);
        std::string expected = match ? a[1] : PadRow(a[1]);
        bool held = Await(simulator, command.withinMs, [&] {
            std::string seen = simulator.Row(row);
            return match ? std::regex_match(seen, pattern) : seen == expected;
        });
        if (!held)
            return Fail(command, "expected \"" + expected + "\", row " + a[0] + " is \"" + simulator.Row(row) + "\"");
        return true;
    }
    if (command.name == "expect-log") {
        if (!Await(simulator, command.withinMs, [&] { return LogContains(a[0]); }))
            return Fail(command, "no log line contains \"" + a[0] + "\"; the log is:\n" + ReadLogFile());
        return true;
    }
    if (command.name == "expect-message") {
        auto shown = [&] {
            for (const auto& message : simulator.Messages())
                if (message == a[0]) return true;
            return false;
        };
        if (!Await(simulator, command.withinMs, shown)) return Fail(command, "no message box \"" + a[0] + "\"");
        return true;
    }
    // expect-var
    std::size_t index = static_cast<std::size_t>(std::stoi(a[0]));
    float expected = std::stof(a[1]);
    if (index >= simulator.VariableCount()) return Fail(command, "no variable " + a[0]);
    if (!Await(simulator, command.withinMs, [&] { return std::fabs(simulator.Variable(index) - expected) < 1e-3f; }))
        return Fail(command, "variable " + a[0] + " is " + std::to_string(simulator.Variable(index)));
    return true;
}

bool RunCommand(Simulator& simulator, const ScriptCommand& command) {
    const auto& name = command.name;
    const auto& a = command.args;
    if (name == "load-map") {
        simulator.SetMapLoaded();
    } else if (name == "wait") {
        simulator.RunFor(std::stoi(a[0]));
    } else if (name == "key") {
        simulator.PressKey(KeyCodeFromName(a[0]));
    } else if (name == "click" || name == "panel-shot") {
        std::string error;
        bool done = name == "click" ? ClickPanelButton(simulator, a[0], error) : SavePanelShot(simulator, a[0], error);
        if (!done) return Fail(command, error);
    } else if (name == "pause") {
        simulator.SetPause(a[0] == "on");
    } else if (name == "abort-input") {
        simulator.Variable(HostVariable::AbortInput) = 1;
    } else if (name == "start-station") {
        simulator.Variable(HostVariable::StartStation) = 1;
    } else if (name == "media-key") {
        platform::InjectKeyPress(platform::VK_MEDIA_PLAY_PAUSE);
    } else if (name == "dump") {
        Dump(simulator);
    } else if (name == "quit") {
        simulator.Quit();
    } else if (IsOptionsCommand(name)) {
        return RunOptionsCommand(simulator, command);
    } else {
        return RunExpectation(simulator, command);
    }
    return true;
}

}  // namespace

int KeyCodeFromName(const std::string& name) {
    static const std::map<std::string, int> kKeys = {
        {"Num0", 0}, {"Num1", 1}, {"Num2", 2}, {"Num3", 3},   {"Num4", 4},  {"Num5", 5},  {"Num6", 6}, {"Num7", 7},
        {"Num8", 8}, {"Num9", 9}, {"Cancel", 10}, {"Enter", 11}, {"F1", 12}, {"F2", 13}, {"F3", 14}};
    auto found = kKeys.find(name);
    if (found != kKeys.end()) return found->second;
    int code;
    return ParseInt(name, code) ? code : -1;
}

std::optional<ScriptError> ParseScript(const std::string& text, std::vector<ScriptCommand>& commands) {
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
        auto shape = kCommands.find(command.name);
        if (shape == kCommands.end()) return ScriptError{number, "unknown command " + command.name};
        command.args.assign(words.begin() + 1, words.end());
        if (shape->second.allowsWithin && command.args.size() >= 2 &&
            command.args[command.args.size() - 2] == "within") {
            int ms;
            if (!ParseInt(command.args.back(), ms)) return ScriptError{number, "within takes milliseconds"};
            command.withinMs = ms;
            command.args.resize(command.args.size() - 2);
        }
        if (command.args.size() < shape->second.minArgs || command.args.size() > shape->second.maxArgs)
            return ScriptError{number, "wrong number of arguments for " + command.name};
        if (auto problem = CheckArguments(command)) return ScriptError{number, *problem};
        commands.push_back(command);
    }
    return std::nullopt;
}

int RunScript(Simulator& simulator, const std::vector<ScriptCommand>& commands) {
    for (const auto& command : commands) {
        if (int signal = platform::InterruptRequested()) return 128 + signal;
        if (!simulator.IsLoaded() && command.name != "quit" && command.name != "dump" &&
            command.name.rfind("expect-", 0) != 0 && command.name != "wait") {
            continue;  // after quit nothing is left to drive
        }
        if (!RunCommand(simulator, command)) return 1;
    }
    return 0;
}
