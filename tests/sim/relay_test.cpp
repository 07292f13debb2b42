// The simulated relay fed sample by sample: Fourier phasors, measuring delay,
// contacts, the reclose cycle against an emulated breaker, and the
// frequency element.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/machine.h"
#include "sim/contact.h"
#include "sim/relay.h"
#include "sim/test_set.h"
#include "sim_fixtures.h"

namespace {

using simtest::kTick;

// Runs the relay behind a TestSet on the simulated port, the way the link drives it: a reset, the
// start command, then 120 ticks that carry the start byte 0xE9 for the first 50 and the run byte
// 0x8A after that. At 50 samples per cycle, 120 ticks is 2.4 cycles, so the last full cycle seen
// holds only the steady phasors.
TEST(RelayFourier, SineFedThroughThePortGivesItsPhasor)
{
    platform::MachineScope scope;
    double now = 0.0;
    sim::Relay relay;
    sim::TestSet ts(0x378, [&] { return now; });
    ts.set_device(&relay);
    platform::PortHandle h = ts.attach(scope->bus());
    simtest::Wire wire;
    wire.reset();
    wire.start(0xC0);

    sim::PhasorSet p;
    // Every channel has its own magnitude and angle, so a swapped or inverted channel shows up as
    // a mismatch.
    p.u = {std::polar(80.0, 0.5), std::polar(60.0, -1.6), std::polar(40.0, 2.6)};
    p.i = {std::polar(5.0, -0.9), std::polar(12.0, 0.1), std::polar(0.5, 3.0)};
    for (long n = 0; n < 120; ++n) {
        now += kTick;
        wire.tick(simtest::words_of(simtest::sample_of(p, n)), n < 50 ? 0xE9 : 0x8A);
    }
    EXPECT_EQ(ts.anomalies(), 0u) << ts.last_anomaly();
    sim::PhasorSet got = relay.phasors();
    // The filter's angle reference is its own; compare against UA.
    const double ref = std::arg(got.u[0]) - std::arg(p.u[0]);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(std::abs(got.u[k]), std::abs(p.u[k]), 0.01);
        EXPECT_NEAR(std::abs(got.i[k]), std::abs(p.i[k]), 0.003);
        // std::remainder folds the angle error into [-pi, pi], so an error of 2pi - 0.0005 rad
        // counts as -0.0005 and passes.
        EXPECT_NEAR(std::remainder(std::arg(got.u[k]) - ref - std::arg(p.u[k]), 2 * std::numbers::pi), 0.0, 1e-3);
        EXPECT_NEAR(std::remainder(std::arg(got.i[k]) - ref - std::arg(p.i[k]), 2 * std::numbers::pi), 0.0, 0.01);
    }
}

// The table pins the closing: open until 5 ms after the command at 1.0 s, closed from 1.0050, open
// again near 1.0061 as it bounces, and closed for good from 1.0071.
TEST(RelayContacts, DelayAndBounce)
{
    sim::Contact c(0.005, 0.003);
    c.command(true, 1.0);
    struct Case { double t; bool on; };
    const Case cases[] = {
        {1.0, false}, {1.0049, false}, {1.0050, true}, {1.0059, true}, {1.0061, false},
        {1.0071, true}, {1.0085, true}, {1.02, true},
    };
    for (const Case& k : cases) EXPECT_EQ(c.state(k.t), k.on) << k.t;
    // Dropping out has the same 5 ms delay and bounces too: still closed at 1.1049, open at
    // 1.1051, closed at 1.1065 and open by 1.2.
    c.command(false, 1.1);
    EXPECT_TRUE(c.state(1.1049));
    EXPECT_FALSE(c.state(1.1051));
    EXPECT_TRUE(c.state(1.1065));   // bouncing back
    EXPECT_FALSE(c.state(1.2));
}

// Feeds a relay at the tick rate while a simple breaker opens a tripped phase
// 40 ms after its contact closed (the open phase plays the healthy state) and
// closes all phases at the reclose contact.
class RelayLoop {
public:
    explicit RelayLoop(const sim::RelaySettings& s) : relay(s) {}

    // Fed directly through on_sample, with no TestSet or port in between.
    sim::Relay relay;
    // Simulated seconds, advanced by kTick after each sample; n indexes the sample for sample_of
    // at 50 per cycle.
    double t = 0.0;
    long n = 0;
    // Time of each phase's first trip contact before any reclose, or -1 if none.
    std::array<double, 3> trip_at{-1, -1, -1};
    // First trip contact per phase after the reclose, or -1.
    std::array<double, 3> second_trip_at{-1, -1, -1};
    // Time of the first reclose contact, or -1; once it is set, the fault stays away unless run
    // was told it is permanent.
    double reclose_at = -1;
    // Time at which the emulated breaker pole opens; from then on that phase plays healthy voltage
    // and zero current.
    std::array<double, 3> open_at{-1, -1, -1};

    // Can be called again to continue, because t, n and all recorded times persist between calls.
    void run(double until, const sim::PhasorSet& fault_state, bool fault_after_reclose)
    {
        const sim::PhasorSet h = simtest::healthy();
        while (t < until) {
            // A fault that is not permanent disappears at the reclose, which is what makes it
            // transient.
            bool faulted = t >= fault_from && (reclose_at < 0 || fault_after_reclose);
            sim::PhasorSet p = faulted ? fault_state : h;
            for (int k = 0; k < 3; ++k)
                if (open_at[k] >= 0 && t >= open_at[k]) { p.u[k] = h.u[k]; p.i[k] = 0; }
            sim::AnalogSample s;
            s.t = t;
            s.v = simtest::sample_of(p, n);
            relay.on_sample(s);
            // The contacts are read at the sample's own time, so every measured delay includes the
            // contact delay.
            sim::ContactInputs c = relay.contacts(t);
            for (int k = 0; k < 3; ++k) {
                // Only the first closing is recorded, so a trip contact that stays closed over
                // many ticks does not push the breaker opening later.
                if (c.trip[k] && reclose_at < 0 && trip_at[k] < 0) {
                    trip_at[k] = t;
                    open_at[k] = t + 0.04;
                }
                if (c.trip[k] && reclose_at >= 0 && second_trip_at[k] < 0) {
                    second_trip_at[k] = t;
                    open_at[k] = t + 0.04;
                }
            }
            // The reclose closes all poles at once by clearing open_at, and it is recorded only
            // once.
            if (c.reclose && reclose_at < 0) {
                reclose_at = t;
                open_at = {-1, -1, -1};
            }
            t += kTick;
            ++n;
        }
    }
    // The fault inception time, public so the tests can compute their expected trip times from it.
    double fault_from = 0.2;
};

TEST(RelayReclose, TransientSinglePhaseFaultTripsOnePoleAndRecloses)
{
    sim::RelaySettings s;
    RelayLoop loop(s);
    // A B-N fault with loop impedance 0.5 + j2 ohm, built with the relay's own compensation
    // factors so that the relay measures exactly that impedance.
    loop.run(3.0, simtest::ground_fault(1, 0.5, 2.0, s.kr, s.kx), false);
    // One cycle of measuring delay plus the contact delay.
    EXPECT_NEAR(loop.trip_at[1], 0.2 + 0.02 + s.contact_delay, 2 * kTick);
    EXPECT_EQ(loop.trip_at[0], -1);
    EXPECT_EQ(loop.trip_at[2], -1);
    // The breaker opened 40 ms after the trip; the current is seen gone half
    // a cycle later, and the reclose comes TCH after that.
    double opened = loop.trip_at[1] + 0.04 + 0.01;
    EXPECT_NEAR(loop.reclose_at, opened + s.tch + s.contact_delay, 2 * kTick);
    // The transient fault is gone after the reclose, so nothing trips again.
    EXPECT_EQ(loop.second_trip_at, (std::array<double, 3>{-1, -1, -1}));
    EXPECT_FALSE(loop.relay.contacts(loop.t).reclose);  // a pulse, not a level
}

TEST(RelayReclose, PermanentFaultTripsAgainThreePole)
{
    sim::RelaySettings s;
    RelayLoop loop(s);
    // With the fault permanent, it returns right after the reclose, and all three poles must trip
    // one cycle plus the contact delay later, without any zone timer.
    loop.run(3.0, simtest::ground_fault(1, 0.5, 2.0, s.kr, s.kx), true);
    ASSERT_GE(loop.reclose_at, 0);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_GE(loop.second_trip_at[k], 0);
        EXPECT_NEAR(loop.second_trip_at[k], loop.reclose_at + 0.02 + s.contact_delay, 2 * kTick);
    }
}

TEST(RelayReclose, FaultTypesAndSwitchesEndToEnd)
{
    struct Case {
        const char* name;
        std::function<void(sim::RelaySettings&)> set;
        sim::PhasorSet fault;
        std::array<bool, 3> trips;
        double trip_after;  // from fault inception, without the contact delay
        bool recloses;
    };
    const sim::RelaySettings d;
    // A B-C loop with 5 ohm reactance; the expected 0.5 s wait after one cycle marks it as zone II
    // with the three-pole TX2 delay.
    sim::PhasorSet k2_zone2 = simtest::phase_fault(1, 2, {0.5, 5.0});
    // Negating the loop impedance places the A-N fault behind the relay.
    sim::PhasorSet k1_reverse = simtest::ground_fault(0, -0.5, -2.0, d.kr, d.kx);
    const Case cases[] = {
        {"K2 B-C zone II: three-pole after TX2, no reclose", [](sim::RelaySettings&) {}, k2_zone2,
         {true, true, true}, 0.02 + 0.5, false},
        {"K1 A-N reverse: nothing", [](sim::RelaySettings&) {}, k1_reverse, {false, false, false}, 0, false},
        {"DEAD: nothing", [](sim::RelaySettings& s) { s.dead = true; },
         simtest::ground_fault(1, 0.5, 2.0, d.kr, d.kx), {false, false, false}, 0, false},
        {"RECLOSE=0: single pole, no reclose", [](sim::RelaySettings& s) { s.reclose = false; },
         simtest::ground_fault(2, 0.5, 2.0, d.kr, d.kx), {false, false, true}, 0.02, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::RelaySettings s;
        // Each case edits a fresh default RelaySettings, so one switch never carries over into the
        // next case.
        c.set(s);
        RelayLoop loop(s);
        loop.run(2.5, c.fault, false);
        for (int k = 0; k < 3; ++k) {
            if (!c.trips[k]) EXPECT_EQ(loop.trip_at[k], -1) << k;
            else EXPECT_NEAR(loop.trip_at[k], loop.fault_from + c.trip_after + s.contact_delay, 2 * kTick) << k;
        }
        EXPECT_EQ(loop.reclose_at >= 0, c.recloses);
    }
}

// Balanced voltages and currents whose frequency is set by the tick spacing,
// as the slip test plays them.
double trip_time_at_frequency(const sim::RelaySettings& s, double hz, double seconds)
{
    sim::Relay relay(s);
    sim::PhasorSet p = simtest::healthy();
    for (int k = 0; k < 3; ++k) p.i[k] = p.u[k] / 8.0;  // a load well inside zone I's reactance
    // sample_of always advances 1/50 of a cycle per sample, so spacing the time stamps by dt sets
    // the frequency; for example, 49 Hz gives dt = 1/2450 s, about 0.408 ms against 0.4 ms at 50
    // Hz.
    const double dt = 1.0 / (hz * 50.0);
    for (long n = 0; n * dt < seconds; ++n) {
        sim::AnalogSample smp;
        smp.t = n * dt;
        smp.v = simtest::sample_of(p, n);
        relay.on_sample(smp);
        sim::ContactInputs c = relay.contacts(smp.t);
        // Returns at the first trip, and a frequency trip must operate all three poles together.
        if (c.trip[0] || c.trip[1] || c.trip[2]) {
            EXPECT_TRUE(c.trip[0] && c.trip[1] && c.trip[2]);
            return smp.t;
        }
    }
    return -1;
}

TEST(RelayFrequency, UnderAndOverFrequencyStagesFromTheTickSpacing)
{
    sim::RelaySettings s;
    s.funder = 49.5;
    s.tunder = 0.2;
    s.fover = 50.5;
    s.tover = 0.3;
    struct Case { double hz; bool trips; double before; };
    // 49.6 Hz lies inside the 49.5 to 50.5 band; a trip below or above it must come after the
    // stage time and within 50 ms of it, which allows for the frequency measurement.
    const Case cases[] = {
        {50.0, false, 0}, {49.6, false, 0}, {49.0, true, 0.2 + 0.05}, {51.0, true, 0.3 + 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        double t = trip_time_at_frequency(s, c.hz, 2.0);
        if (!c.trips) {
            EXPECT_EQ(t, -1);
        } else {
            EXPECT_GT(t, c.before - 0.05);
            EXPECT_LT(t, c.before);
        }
    }
    // Stages set to 0 Hz are off.
    EXPECT_EQ(trip_time_at_frequency(sim::RelaySettings{}, 49.0, 2.0), -1);
}

} // namespace
