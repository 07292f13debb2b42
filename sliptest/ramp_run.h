// One slip test: the set-up, the output, the per-cycle loop that moves the
// frequency, shows it and watches for Esc, the trip and the frequency
// limits, and the ending of a test that did not operate.
#pragma once
#include <cstdint>

#include "sliptest/frqpara.h"
#include "sliptest/ramp_math.h"

namespace slip {

enum class ramp_end {
    trip,          // the relay's trip was confirmed; the output still runs
    no_operation,  // a frequency limit was reached, or the output stopped
    aborted,       // Esc, or the output failed (a stall beyond the clock's bound)
};

// Runs the test with the parameters p. On a trip the output is left running
// for the caller to show the result and stop it; on the other endings it
// has been stopped and the frequency display erased.
ramp_end run_ramp(const frqpara& p);

// What the foreground keeps from cycle to cycle.
struct ramp_drive {
    float s = 0.0f;              // period step at 50 Hz
    double carry = 0.0;          // fractional divisor carried to the next cycle
    std::uint16_t loaded = 477;  // divisor the timer runs at
};

// The foreground's work at the start of a cycle: the cycle's frequency
// (vfrq) and tick length (tswon) for the routine, and the timer's divisor
// when it changed.
ramp_cycle move_frequency(ramp_drive& d);
// The frequency on the form, at (320, 360) on a bar at (300, 350).
void show_frequency(float f);

// The line of a disturbed output (link/run_integrity.h) under the result
// or the frequency, at y = 383 (below the frequency's box) from x = 300,
// further left when it would run past the frame; nothing when the run was
// smooth.
void show_disturbed_run();

// Stops the output if it still runs.
void stop_output();

} // namespace slip
