#include "sim/contact.h"

#include <cmath>

namespace sim {

void Contact::command(bool on, double t)
{
    if (on == commanded_) return;
    commanded_ = on;
    pending_.push_back({t + delay_, on});
}

bool Contact::state(double t)
{
    // Changes whose bounce is over become the settled state.
    while (!pending_.empty() && t >= pending_.front().at + bounce_) {
        settled_ = pending_.front().on;
        pending_.erase(pending_.begin());
    }
    bool s = settled_;
    for (const Change& c : pending_) {
        if (t < c.at) break;
        double into = t - c.at;
        if (into >= bounce_) { s = c.on; continue; }
        // Bouncing: the new state first, then alternating.
        long phase = static_cast<long>(std::floor(into / kBouncePeriod));
        s = (phase % 2 == 0) ? c.on : !c.on;
    }
    return s;
}

} // namespace sim
