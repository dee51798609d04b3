// How the plugin's entry points are exported and called: C names with the simulator's
// stdcall convention; the module definition file exports them undecorated.
#pragma once

#define PLATFORM_EXPORT extern "C"
#define PLATFORM_CALL __stdcall
