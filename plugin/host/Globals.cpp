/*
 * Defines the process-wide values declared in Globals.h: the pointers start null and the flags
 * start false.
 */
#include "host/Globals.h"

namespace Generic {
Radio* radio = nullptr;
libVLCProcess* process = nullptr;
ExternalPanel* panel = nullptr;
std::string mutexRandomName;
std::wstring backendVersion;
std::wstring libVLCVersion;
std::wstring intRadioZeroChannelLink;
bool NoOMSI = false;
bool TELVA_cancel_lock = false;
}  // namespace Generic
