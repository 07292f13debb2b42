// faultline-rtcheck's answer: whether this PC can drive the test set, and
// what to change when the answer is not a plain yes. Pure: it only weighs
// what the run measured, what the clock thread was given and what the host
// offers.
#pragma once
#include <string>
#include <vector>

#include "host_facts.h"
#include "link/run_integrity.h"
#include "platform/realtime_clock.h"

namespace rtcheck {

// A PC fit for the test set keeps 99 % of the tick periods this close, us.
inline constexpr double kGoodP99Us = 50.0;

struct Verdict {
    bool can_drive = false;            // runs on this PC would not be marked disturbed
    std::string summary;               // the "verdict: ..." line
    std::vector<std::string> changes;  // what to change; empty for a plain yes
};

Verdict judge(const lpt::RunIntegrity& run, double p99_us, const platform::RealtimeClock::ThreadSetup& setup,
              const HostFacts& host);

} // namespace rtcheck
