// Process-wide safe stop: the output is stopped before the process ends,
// whichever way it ends.
//
// - Normal exit, fatal_exit, overlay start: the hooks of dos.h run once.
// - A stop signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) or the window's close:
//   the handler only records it and wakes the foreground. Every wait of the
//   stand-in PC (idle, delay, wait_until, the key and mouse polls, on both
//   clocks) looks for it at least once per tick and then runs the hooks and
//   exits with 128 + the signal number, so the hooks never run in the middle
//   of a port access or a disabled section.
// - A second stop signal while the first is pending (a foreground that does
//   not come to a wait), or a signal that ends the process at once (abort,
//   a crash, a broken pipe, ...): the handler itself sends the stop sequence
//   armed by the link (arm_signal_stop) and then ends the process: exit
//   status 128 + the signal number for a stop signal, the signal's own
//   ending (after any handler that was there before) otherwise.
//
// SIGHUP ignored when the handlers were installed (nohup) stays ignored, as
// does an ignored signal of the second kind; SIGINT, SIGTERM and SIGQUIT
// always stop (also in a job that a shell started with them ignored).
#pragma once
#include <cstdint>

namespace platform {

// Installs the atexit handler and the signal handlers (once), and the wake-up
// channel of the waits.
void install_safe_stop_handlers();

// A stop signal that arrived and has not been acted on yet, or 0.
int pending_stop_signal();
// Records a stop request as a signal would (used by the window's close) and
// wakes a wait in progress.
void request_stop(int sig);
// Sleeps for ns nanoseconds of host time, or less: returns as soon as a stop
// is pending (a signal during the sleep ends it at once). The real-time
// clock's waits sleep through this.
void sleep_unless_stopped(std::int64_t ns);

// One register write of the stop sequence the signal handler sends.
struct PortWrite {
    std::uint16_t port;
    std::uint8_t value;
};
inline constexpr int kMaxSignalStopWrites = 128;
// The stop sequence of the output that runs now, as port writes (copied, at
// most kMaxSignalStopWrites). The link arms it when it installs its output
// routine and disarms it when it removes it.
void arm_signal_stop(const PortWrite* writes, int n);
void disarm_signal_stop();
int armed_signal_stop_writes();
// What the handler does before it ends the process: seals the port bus
// against every other write (the output routine's included, on whichever
// thread), then sends the armed writes through
// PortDevice::write_from_signal. Async-signal-safe; the process must end
// afterwards, since no port can be written any more.
void signal_stop_now();

// Stops the current machine's interrupt thread (no more ticks after the
// hooks have stopped the output). Defined with the machine.
void halt_machine_for_exit();

} // namespace platform
