// Script commands for the options dialog and the plugin's settings page: open-options,
// options-page, options-ok, options-cancel, control-set, control-click, expect-control and
// dialog-shot.
#pragma once
#include <span>

#include "Script.h"

class Simulator;

// The rows of these commands in the script language's table.
std::span<const ScriptCommandRow> OptionsCommands();
