// The requests to end a console program from outside (Ctrl+C, a polite kill): once watched,
// they no longer end the process at once but are noted, so that the program can end the
// normal way (cleaning up what it holds).
#pragma once

namespace platform {

// From now on an interrupt or termination request is noted instead of ending the process.
void WatchInterruptRequests();
// The number of the request's signal once one came; 0 before.
int InterruptRequested();

}  // namespace platform
