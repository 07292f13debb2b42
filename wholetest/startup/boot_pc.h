// Brings up the stand-in PC for a program: configuration from the
// environment, the machine and its input script, the display backend and
// the parallel-port device (simulated test set, none, or real hardware).
#pragma once

// False after a clear message on standard error (the entry then exits with
// status 2, nothing drawn).
bool boot_pc();

// Sets the full scales (peak volts and amperes of the DA code) the
// simulated test set converts with; nothing without a simulated test set.
void set_test_set_full_scale(double volts, double amps);

// Releases the parallel-port device (closing an open capture) at the end
// of a program, once the output has stopped.
void release_pc_devices();
