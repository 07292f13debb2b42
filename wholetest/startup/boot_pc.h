// Brings up the stand-in PC for a program: configuration from the
// environment, the machine and its input script, the display backend and
// the parallel-port device (simulated test set, none, or real hardware).
#pragma once

// False after a clear message on standard error (the entry then exits with
// status 2, nothing drawn).
bool boot_pc();

// Releases the parallel-port device (closing an open capture) at the end
// of a program, once the output has stopped.
void release_pc_devices();
