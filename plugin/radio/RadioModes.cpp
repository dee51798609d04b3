#include "radio/RadioModes.h"

// Each mode joins this list in its place as it is built: CDC, InternetRadio, AUXMode.
std::vector<RazorOraeClass*> CreateRadioModes() { return {}; }

// Joins with the internet radio: static_cast<InternetRadio*>(mode)->SwitchToOMSIRadioStation().
void SwitchToOMSIRadioStation(RazorOraeClass*) {}
