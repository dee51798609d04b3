// A window made straight through user32 with a procedure of its own, as the simulator makes
// its forms: the platform layer meets it only by its handle.
#pragma once
#include <cstdint>

// The window answers WM_USER + 1 with lParam + 1000 and counts the messages it saw.
std::uint32_t CreateForeignWindow();
int ForeignMessagesSeen();
void DestroyForeignWindow(std::uint32_t window);
