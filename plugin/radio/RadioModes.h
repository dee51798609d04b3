// The tie between the radio and its own modes: the only place that names them.
#pragma once
#include <vector>

#include "radio/RazorOraeClass.h"

// The modes in manager order: CD changer (0), internet radio (1), AUX (2).
std::vector<RazorOraeClass*> CreateRadioModes();
