// Attaches the parallel-port device chosen by FAULTLINE_LPT to the current
// machine: the simulated test set with the simulated relay (settings from
// FAULTLINE_RELAY or "relay.ini"), nothing, or a real port through ppdev.
// Program entries call it after platform::boot and detach_devices() before
// platform::shutdown; the objects live in between.
#pragma once
#include "platform/config.h"

namespace sim {

class TestSet;
class Relay;

// False, with one line on stderr, when the relay settings have an error or
// the ppdev device cannot be claimed.
bool attach_devices(const platform::Config& cfg);
// Releases the ports and the devices (closes an open capture).
void detach_devices();

// The attached simulated test set and relay; null when there is none.
TestSet* test_set();
Relay* relay();

} // namespace sim
