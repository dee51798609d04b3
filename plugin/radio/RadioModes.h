// The radio's own modes and the operations the radio asks of one of them by name.
#pragma once
#include <vector>

#include "radio/RazorOraeClass.h"

// The modes in manager order: CD changer (0), internet radio (1), AUX (2).
std::vector<RazorOraeClass*> CreateRadioModes();
// Plays the simulator's own station on the internet radio mode.
void SwitchToOMSIRadioStation(RazorOraeClass* internetRadio);
