// The relay's frequency element against a test set whose tick length is set
// by the timer divisor loaded at each cycle start, as the slip test plays:
// each cycle measures at the frequency its own ticks make, and the under-
// and over-frequency timers run only while the measured cycles stay beyond
// the setting.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "sim/frequency_element.h"

namespace {

constexpr double kPit = 1193182.0;

// Plays one 50-sample cycle of a 57.7 V sine per divisor, each with ticks of
// divisor / 1193182 s; calls back after every cycle's last sample.
template <class AfterCycle>
void play(sim::FrequencyElement& e, const std::vector<int>& divisors, AfterCycle after)
{
    double t = 0.0;
    for (std::size_t c = 0; c < divisors.size(); ++c) {
        const double tick = divisors[c] / kPit;
        for (int k = 0; k < 50; ++k) {
            e.sample(t, 57.7 * std::sin(2 * std::numbers::pi * k / 50));
            t += tick;
        }
        after(c, t - tick);
    }
    // The closing crossing of the last cycle.
    e.sample(t, 0.0);
}

TEST(FrequencyElement, EachCycleMeasuresTheFrequencyOfItsOwnTicks)
{
    sim::RelaySettings s;
    sim::FrequencyElement e(s);
    const std::vector<int> divisors = {477, 477, 487, 488, 487, 500, 434};
    std::vector<double> measured;
    play(e, divisors, [&](std::size_t, double) { measured.push_back(e.frequency()); });
    measured.push_back(e.frequency());
    // After cycle c has been played, the crossing that ends it comes with the
    // first sample of cycle c + 1: the measurement lags one cycle.
    for (std::size_t c = 1; c < divisors.size(); ++c)
        EXPECT_NEAR(measured[c + 1], kPit / (50.0 * divisors[c]), 1e-6) << "cycle " << c;
}

// Time of the first sample at which the element operated, -1 if none; cycle
// c starts at starts[c].
double first_operation(const sim::RelaySettings& s, const std::vector<int>& divisors, std::vector<double>& starts)
{
    sim::FrequencyElement e(s);
    double t = 0.0;
    double operated = -1;
    for (int d : divisors) {
        starts.push_back(t);
        for (int k = 0; k < 50; ++k) {
            e.sample(t, 57.7 * std::sin(2 * std::numbers::pi * k / 50));
            if (operated < 0 && e.operated()) operated = t;
            t += d / kPit;
        }
    }
    return operated;
}

TEST(FrequencyElement, UnderFrequencyTimerRestartsWhenACycleMeasuresAboveTheSetting)
{
    sim::RelaySettings s;
    s.funder = 49.0;  // divisor 487 measures 49.0012 Hz, 488 measures 48.9009 Hz
    s.tunder = 0.1;
    std::vector<int> steady = {477, 477, 477, 477};
    for (int n = 0; n < 12; ++n) steady.push_back(488);
    std::vector<int> jitter = steady;
    jitter[5] = 487;

    // Cycle 4 is measured below 49 Hz at the start of cycle 5: the timer runs
    // from there. With cycle 5 above the setting it starts again when cycle
    // 6 is measured, at the start of cycle 7.
    std::vector<double> starts;
    const double steady_at = first_operation(s, steady, starts);
    EXPECT_NEAR(steady_at, starts[5] + s.tunder, 488 / kPit);
    starts.clear();
    const double jitter_at = first_operation(s, jitter, starts);
    EXPECT_NEAR(jitter_at, starts[7] + s.tunder, 488 / kPit);
}

} // namespace
