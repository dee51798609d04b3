// Script commands for the options dialog and the plugin's settings page: open-options,
// options-page, options-ok, options-cancel, control-set, control-click, expect-control and
// dialog-shot.
#pragma once
#include <optional>
#include <string>

#include "Script.h"

class Simulator;

bool IsOptionsCommand(const std::string& name);
// Checks the arguments of one of these commands; the problem, if any.
std::optional<std::string> CheckOptionsArguments(const ScriptCommand& command);
// False (with the reason on standard error) when the command could not be done or the
// expectation did not hold.
bool RunOptionsCommand(Simulator& simulator, const ScriptCommand& command);
