// How the plugin's entry points are exported and called: C names, the platform's default
// calling convention, visible from the loaded library.
#pragma once

#define PLATFORM_EXPORT extern "C" __attribute__((visibility("default")))
#define PLATFORM_CALL
