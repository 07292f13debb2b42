// Process-wide safe stop: the hooks of dos.h run once before the process
// ends, whichever way it ends (normal exit, fatal_exit, SIGINT/SIGTERM,
// window closed, overlay start).
#pragma once

namespace platform {

// Installs the atexit handler and the SIGINT/SIGTERM handlers (once).
void install_safe_stop_handlers();

// A termination signal that arrived and has not been acted on yet, or 0.
// The signal handler only records the signal; the next idle() of the
// foreground runs the hooks and exits with 128 + the signal number, so the
// hooks never run in the middle of a port access or a disabled section. A
// second signal while the first is pending ends the process at once.
int pending_stop_signal();
// Records a stop request as a signal would (used by the window's close).
void request_stop(int sig);

// Stops the current machine's interrupt thread (no more ticks after the
// hooks have stopped the output). Defined with the machine.
void halt_machine_for_exit();

} // namespace platform
