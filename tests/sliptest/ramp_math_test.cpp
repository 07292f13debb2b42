// The ramp's arithmetic: the first cycle and its divisor, the rate of
// change the cycles keep, the fractional carry that keeps the output on the
// shown frequency, the bounce count and the DA codes of the played cycle.
#include <gtest/gtest.h>

#include <cmath>

#include "sliptest/ramp_math.h"

namespace {

using namespace slip;

TEST(RampCycle, FirstCycleOfOneHertzPerSecondRisingAndItsDivisorWithCarry)
{
    const float s = period_step(1.0f, 1);
    EXPECT_FLOAT_EQ(s, -1.0f / 125000.0f);
    EXPECT_FLOAT_EQ(period_step(1.0f, 0), 1.0f / 125000.0f);

    float datt = s;
    double carry = 0.0;
    const ramp_cycle c = next_cycle(datt, s, carry);
    EXPECT_NEAR(c.vfrq, 1.0 / (0.02 - 0.000008), 1e-4);  // 50.020 Hz
    // 1193182 / (50 x 50.020) = 477.08...
    EXPECT_EQ(c.divisor, 477);
    EXPECT_NEAR(carry, 1193182.0 / (50.0 * c.vfrq) - 477, 1e-6);
    EXPECT_NEAR(carry, 0.0818, 1e-3);
    EXPECT_FLOAT_EQ(c.tswon, static_cast<float>(477 / 1193182.0));
}

// The rate of change of simulated cycles between the first cycle after
// 50 Hz and the first at or beyond a limit: the frequency difference over
// the time the cycles in between take.
double rate_to_limit(float datfrq, int direc)
{
    const float s = period_step(datfrq, direc);
    float datt = s;
    double carry = 0.0, seconds = 0.0;
    const float first = next_cycle(datt, s, carry).vfrq;
    float f = first;
    while (f > 45.0f && f < 55.0f) {
        seconds += 1.0 / f;
        f = next_cycle(datt, s, carry).vfrq;
    }
    return std::fabs(f - first) / seconds;
}

// The frequency moves by df/dt per second of output at every frequency,
// not only near 50 Hz.
TEST(RampCycle, FrequencyChangesAtTheSetRateAllTheWayToTheLimits)
{
    struct Case { float datfrq; int direc; };
    const Case cases[] = {{1.0f, 0}, {1.0f, 1}, {0.5f, 0}, {15.0f, 0}, {15.0f, 1}, {3.3f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.datfrq << " Hz/s, direction " << c.direc);
        EXPECT_NEAR(rate_to_limit(c.datfrq, c.direc), c.datfrq, c.datfrq * 0.001);
    }
}

TEST(RampCycle, ZeroRateHoldsFiftyHertzWithTheDivisorsAveragingTheExactRate)
{
    float datt = 0.0f;
    double carry = 0.0;
    double clocks = 0.0;
    const int cycles = 1000;
    for (int n = 0; n < cycles; ++n) {
        const ramp_cycle c = next_cycle(datt, 0.0f, carry);
        ASSERT_EQ(c.vfrq, 50.0f);
        ASSERT_TRUE(c.divisor == 477 || c.divisor == 478) << c.divisor;
        clocks += 50.0 * c.divisor;
    }
    // 20 s of output, short by less than the carry of one cycle (50 clocks).
    const double seconds = clocks / kPitHz;
    EXPECT_NEAR(seconds, cycles / 50.0, 50.0 / kPitHz);
}

// What the cycles take on the timer against what the shown frequencies say
// they take: the carry keeps the difference within one cycle's carry.
TEST(RampCycle, CarryKeepsTheTimerOnTheShownFrequency)
{
    for (int direc : {0, 1}) {
        const float s = period_step(1.0f, direc);
        float datt = s;
        double carry = 0.0, timer = 0.0, shown = 0.0;
        for (int n = 0; n < 400; ++n) {
            const ramp_cycle c = next_cycle(datt, s, carry);
            timer += 50.0 * c.divisor / kPitHz;
            shown += 1.0 / c.vfrq;
            ASSERT_NEAR(timer, shown, 50.0 / kPitHz) << "cycle " << n;
        }
    }
}

TEST(Bounce, TicksThatConfirmATripFromTheBounceTime)
{
    struct Case { float doutime; int ticks; };
    const Case cases[] = {{0.004f, 10}, {0.0f, 0}, {0.02f, 50}, {0.0004f, 1}, {0.0003f, 0}};
    for (const Case& c : cases) EXPECT_EQ(bounce_ticks(c.doutime), c.ticks) << c.doutime;
}

TEST(CycleTables, DaCodesWithTheProgramsFullScales)
{
    struct Case { double value; float full; int high, low; };
    const Case cases[] = {
        {0.0, kVoltFullScale, 0x80, 0x00},
        {50.0, kVoltFullScale, 0xC0, 0x00},     // 32768 + 16384
        {-100.0, kVoltFullScale, 0x00, 0x00},
        {30.0, kAmpFullScale, 0xFF, 0xFE},      // 65534.9 truncated
        {-15.0, kAmpFullScale, 0x40, 0x00},     // 16384.5 truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const da_bytes b = slip_da_code(c.value, c.full);
        EXPECT_EQ(b.high, c.high);
        EXPECT_EQ(b.low, c.low);
    }
}

// Index (fractional) of the rising zero crossing of a channel in its cycle.
double rising_crossing(int channel)
{
    for (int k = 0; k < 50; ++k) {
        const double a = cycle_sample(channel, k, 57.7f, 5.0f);
        const double b = cycle_sample(channel, (k + 1) % 50, 57.7f, 5.0f);
        if (a < 0 && b >= 0) return k + (-a) / (b - a);
    }
    return -1;
}

TEST(CycleTables, PhaseBLagsABy120AndPhaseCBy240)
{
    EXPECT_DOUBLE_EQ(cycle_sample(0, 0, 57.7f, 5.0f), 0.0);
    EXPECT_NEAR(cycle_sample(3, 12, 57.7f, 5.0f), 5.0 * std::sin(24 * 3.1415926 / 50), 1e-9);
    for (int first : {0, 3}) {  // voltages, currents
        SCOPED_TRACE(first);
        // A rises through zero at sample 0 (crossing found just before the
        // wrap), B 120 degrees later, C 240 degrees later.
        EXPECT_NEAR(rising_crossing(first + 1), 50.0 / 3, 0.01);
        EXPECT_NEAR(rising_crossing(first + 2), 100.0 / 3, 0.01);
    }
}

} // namespace
