/*
 * Each UA sample is checked for a rising crossing, a step from negative to non-negative, located
 * by linear interpolation; the spacing of two crossings gives freq_, and the largest |UA| since
 * the previous crossing becomes peak_. judge then runs the under- and over-frequency timers on
 * every sample.
 */
#include "sim/frequency_element.h"

#include <cmath>

namespace sim {

void FrequencyElement::clear()
{
    have_last_ = false;
    last_cross_ = -1.0;
    freq_ = 0.0;
    peak_ = cycle_peak_ = 0.0;
    under_since_ = over_since_ = -1.0;
    operated_ = false;
}

void FrequencyElement::sample(double t, double ua)
{
    cycle_peak_ = std::fmax(cycle_peak_, std::fabs(ua));
    if (have_last_ && last_u_ < 0.0 && ua >= 0.0) {
        // Example: -1 V at 0.000 s and 3 V at 0.001 s put the crossing at 0.00025 s.
        double cross = last_t_ + (t - last_t_) * (-last_u_) / (ua - last_u_);
        // The first crossing after clear only sets last_cross_; a frequency needs two.
        if (last_cross_ >= 0.0 && cross > last_cross_) freq_ = 1.0 / (cross - last_cross_);
        last_cross_ = cross;
        peak_ = cycle_peak_;
        cycle_peak_ = 0.0;
    }
    have_last_ = true;
    last_t_ = t;
    last_u_ = ua;
    judge(t);
}

void FrequencyElement::judge(double t)
{
    bool measured = freq_ > 0.0 && peak_ >= kMinVoltage;
    bool under = measured && s_.funder > 0.0 && freq_ < s_.funder;
    bool over = measured && s_.fover > 0.0 && freq_ > s_.fover;
    if (!under) under_since_ = -1.0;
    else if (under_since_ < 0.0) under_since_ = t;
    if (!over) over_since_ = -1.0;
    else if (over_since_ < 0.0) over_since_ = t;
    // The 1e-9 lets a delay equal to the elapsed time operate despite rounding; a delay of 0
    // operates on the first out-of-band sample.
    operated_ = (under && t - under_since_ >= s_.tunder - 1e-9) ||
                (over && t - over_since_ >= s_.tover - 1e-9);
}

} // namespace sim
