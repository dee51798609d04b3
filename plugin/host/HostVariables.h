// The simulator's plugin variables by their place in the descriptor's "[varlist]": the plugin
// and the vehicle scripts rely on this order.
#pragma once

namespace HostVariable {
enum : unsigned short {
    RowCharacters = 40,  // 0..19 row 0, 20..39 row 1: one character code each
    KeyCode = 40,        // the key last pressed on the keypad
    KeyEvent = 41,       // a new number with every press
    CancelLock = 42,     // 1 while the radio has taken the Cancel key
    ConstantOne = 43,
    ConstantThousand = 44,
    Playing = 45,       // 1 while the player plays
    AbortInput = 46,    // set by the script, cleared by the plugin
    StartStation = 47,  // set by the script, cleared by the plugin
};
}  // namespace HostVariable
