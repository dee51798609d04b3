// The stand-in's hands on the radio's panel window: clicks on its buttons, saving its frame
// and asking it what it shows.
#pragma once
#include <string>

class Simulator;

// True for a button name: the key names of the keypad (Num0..Num9, Cancel, Enter, F1, F2, F3).
bool IsPanelButtonName(const std::string& name);
// Moves the mouse to the button's centre, then releases the left button there, as the desktop
// delivers a click to a window. Runs frames until the panel exists (at most a few seconds).
bool ClickPanelButton(Simulator& simulator, const std::string& name, std::string& error);
// Saves the panel's current frame (393 × 138) as a PNG file.
bool SavePanelShot(Simulator& simulator, const std::string& path, std::string& error);

// What the panel shows beside the rows: its three lights and the current mode's name (UTF-8).
struct PanelState {
    bool playing = false;
    bool stereo = false;
    bool multiChannel = false;
    std::string mode;
};
// Asks the panel, if there is one yet; false without a panel.
bool ReadPanelState(PanelState& state);
