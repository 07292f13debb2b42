// Attaches the devices chosen by the configuration to the current machine:
// on the parallel port (FAULTLINE_LPT) the simulated test set with the
// simulated relay (settings from FAULTLINE_RELAY or "relay.ini"), nothing,
// or a real port through ppdev; on COM1 (FAULTLINE_COM1) the 8250 UART with
// the simulated relay's serial side (the same settings), or with a real
// serial device through termios, or no UART at all.
// Program entries call it after platform::boot and detach_devices() before
// platform::shutdown; the objects live in between.
#pragma once
#include "platform/config.h"

namespace sim {

class TestSet;
class Relay;
class RelaySerial;

// False, with one line on stderr, when the relay settings have an error, the
// ppdev device cannot be claimed or the serial device cannot be opened.
bool attach_devices(const platform::Config& cfg);
// Releases the ports and the devices (closes an open capture).
void detach_devices();

// The attached simulated test set and relay; null when there is none.
TestSet* test_set();
Relay* relay();
// The simulated relay's serial side on COM1; null when there is none.
RelaySerial* relay_serial();

} // namespace sim
