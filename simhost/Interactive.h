#pragma once
class Simulator;
// Drives the radio from the keyboard and draws its two rows in the terminal until "q".
int RunInteractive(Simulator& simulator);
