// How true the time base of the latest output was. The output routine of
// every program is paced by the sample clock; on the real-time clock a tick
// can come late, and after a stall the clock runs the ticks that fell due at
// once (so no tick is lost from the count). A run that saw either beyond a
// small threshold is "disturbed": its times are still counted on the right
// base, but the output the relay saw was not smooth, and the screens,
// reports and faultline-run say so. The virtual clock is never disturbed.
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

    bool disturbed() const;
};

// Of the output now installed, or else of the latest one (from install to
// remove); all zero before the first output.
RunIntegrity last_run_integrity();

// The line the screens and reports show for a disturbed run (GB2312), with
// the worst lateness; empty when the run was not disturbed.
std::string disturbed_run_text(const RunIntegrity& r);

} // namespace lpt
