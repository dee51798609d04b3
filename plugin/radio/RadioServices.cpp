/*
 * Hands modes and the panel the process's radio through the global Generic::radio, seen only as
 * this interface.
 */
#include "radio/RadioServices.h"

#include "host/Globals.h"
#include "radio/Radio.h"

RadioServices* RadioServices::Active() { return Generic::radio; }
