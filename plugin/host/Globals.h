// Process-wide values shared by the plugin's subsystems.
#pragma once
#include <string>

class Radio;
class libVLCProcess;
class ExternalPanel;

namespace Generic {

extern Radio* radio;                 // the one radio, from OnStart to OnFinalize
extern libVLCProcess* process;       // the player client, from OnStart to OnFinalize
extern ExternalPanel* panel;         // the panel window object, lives as long as the library
extern std::string mutexRandomName;  // the name of the plugin's named mutex, followed by players
constexpr int mutexLen = 10;
extern std::wstring backendVersion;           // the player's version, as it answers "version"
extern std::wstring libVLCVersion;            // libVLC's version, as the player reports it
extern std::wstring intRadioZeroChannelLink;  // the simulator's own radio link
extern bool NoOMSI;             // the plugin runs without the simulator (DisableOMSISupport)
extern bool TELVA_cancel_lock;  // the radio has taken the Cancel key; the vehicle script reads it

}  // namespace Generic
