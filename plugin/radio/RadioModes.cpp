#include "radio/RadioModes.h"

#include "media/AUXMode.h"
#include "media/CDC.h"

// Each mode joins this list in its place as it is built: CDC, InternetRadio, AUXMode.
std::vector<RazorOraeClass*> CreateRadioModes() { return {new CDC(), new AUXMode()}; }

// Joins with the internet radio: static_cast<InternetRadio*>(mode)->SwitchToOMSIRadioStation().
void SwitchToOMSIRadioStation(RazorOraeClass*) {}
