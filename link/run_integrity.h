// How true the time base of the latest output was. The output routine of
// every program is paced by the sample clock; on the real-time clock a tick
// can come late, and after a stall the clock runs the ticks that fell due at
// once (so no tick is lost from the count). A run that saw either beyond a
// small threshold is "disturbed": its times are still counted on the right
// base, but the output the relay saw was not smooth, and the screens,
// reports and faultline-run say so. The virtual clock is never disturbed.
//
// A stall longer than the clock's bound (one second) is not caught up: the
// ticks it held are lost, the run's times are no longer true, and the run
// is failed (stopped_by_stall); the program stops the output as it would on
// Esc as soon as output_failed() says so.
#pragma once
#include <cstdint>
#include <string>

namespace lpt {

struct RunIntegrity {
    std::uint64_t ticks = 0;            // ticks delivered while the output was installed
    std::uint64_t late_ticks = 0;       // delivered later than a quarter period
    std::uint64_t caught_up_ticks = 0;  // run at once after a stall
    std::int64_t worst_late_ns = 0;     // worst lateness of any tick
    bool stopped_by_stall = false;      // a stall beyond the bound stopped the output as failed

    // Any caught-up tick, a stall beyond the bound, or more than one tick in
    // a thousand late.
    bool disturbed() const;
};

// Of the output now installed, or else of the latest one (from install to
// remove); all zero before the first output.
RunIntegrity last_run_integrity();

// The line the screens and reports show for a disturbed run (GB2312), with
// the worst lateness; empty when the run was not disturbed.
std::string disturbed_run_text(const RunIntegrity& r);

// A stall beyond the bound has hit the output now installed: the program
// should stop it as it would on Esc. Cheap enough for every poll.
bool output_failed();

// For install and remove (interrupts disabled): the measuring window of one
// output starts and ends.
void open_integrity_window();
void close_integrity_window();

} // namespace lpt
