/*
 * Allocates one of each built-in mode with new and returns them in manager order.
 */
#include "radio/RadioModes.h"

#include "media/AUXMode.h"
#include "media/CDC.h"
#include "netradio/InternetRadio.h"

std::vector<RazorOraeClass*> CreateRadioModes() {
    return {new CDC(), new InternetRadio(), new AUXMode()};
}
