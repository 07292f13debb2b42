// Distance measurement: loops, direction, zones and phase selection, from
// tables of fault phasors.
#include <gtest/gtest.h>

#include "sim/distance.h"
#include "sim_fixtures.h"

namespace {

using simtest::ground_fault;
using simtest::healthy;
using simtest::phase_fault;

// Each case builds the phasors of a fault from one phase to ground with the given r, x, kr and kx,
// then measures that phase's ground loop with the same kr and kx; the loop must give back r and x
// to 1e-9. The cases use kr different from kx, so the two compensation factors must be applied
// separately.
TEST(DistanceLoops, GroundLoopSolvesForRAndXWithUnequalCompensation)
{
    // phase is 0 to 2; kr and kx go both into the fault builder and into ground_loop.
    struct Case { int phase; double r, x, kr, kx; };
    const Case cases[] = {
        {0, 0.5, 2.0, 0.67, 0.67}, {1, 1.2, 3.0, 0.9, 0.5}, {2, 3.0, 0.8, 0.2, 1.1},
    };
    for (const Case& c : cases) {
        sim::PhasorSet p = ground_fault(c.phase, c.r, c.x, c.kr, c.kx);
        sim::LoopImpedance z = sim::ground_loop(p, c.phase, c.kr, c.kx);
        ASSERT_TRUE(z.valid);
        EXPECT_NEAR(z.r, c.r, 1e-9);
        EXPECT_NEAR(z.x, c.x, 1e-9);
    }
    // Without compensation in the relay the same fault measures wrongly.
    sim::PhasorSet p = ground_fault(1, 1.2, 3.0, 0.9, 0.5);
    // With kr and kx both 0, the measured reactance of the 1.2 + j3.0 fault is off by more than
    // 0.5 ohm.
    EXPECT_GT(std::abs(sim::ground_loop(p, 1, 0.0, 0.0).x - 3.0), 0.5);
}

TEST(DistanceLoops, PhaseLoopAndTooSmallCurrent)
{
    // A fault between phases 1 and 2 whose loop impedance is 0.4 + j2.5.
    sim::PhasorSet p = phase_fault(1, 2, {0.4, 2.5});
    sim::LoopImpedance z = sim::phase_loop(p, 1, 2);
    ASSERT_TRUE(z.valid);
    EXPECT_NEAR(z.r, 0.4, 1e-9);
    EXPECT_NEAR(z.x, 2.5, 1e-9);
    // healthy() phasors must give an invalid loop for both loop kinds, so a caller has to check
    // valid before using r and x.
    EXPECT_FALSE(sim::phase_loop(healthy(), 0, 1).valid);
    EXPECT_FALSE(sim::ground_loop(healthy(), 0, 0.67, 0.67).valid);
}

TEST(DistanceZones, ReactanceReachInTheForwardDirection)
{
    // Reactance reaches of zones I, II and III, in that order; zone 0 below means none of them.
    const std::array<double, 3> reach{4.0, 6.0, 9.0};
    struct Case { double r, x; int zone; };
    // Traced: x = 3.9 is below 4.0, so zone 1; x = 4.1 is past it, so zone 2; x = 6.0 equals the
    // zone II reach and still gives 2, so a reactance equal to a reach counts as inside that zone;
    // x = 9.1 is past 9.0, so 0.
    const Case cases[] = {
        {0.5, 3.9, 1}, {0.5, 4.1, 2}, {2.0, 6.0, 2}, {0.1, 8.9, 3}, {0.1, 9.1, 0},
        {5.0, 0.5, 1},     // resistive fault, reactance inside zone I
        {-0.5, -3.0, 0},   // reverse
        {-4.0, 1.0, 0},    // behind the relay, beyond the 120 degree line
        {2.0, -0.5, 1},    // slightly negative reactance, still forward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " + j" << c.x);
        // zone_of takes a LoopImpedance in the order valid, r, x.
        EXPECT_EQ(sim::zone_of({true, c.r, c.x}, reach), c.zone);
    }
}

TEST(DistancePickups, FaultTypesSelectTheirLoopsAndTripMode)
{
    // Default-constructed settings: the zone each case expects comes from those default reaches
    // and compensation factors.
    const sim::RelaySettings s;
    struct Case {
        const char* name;
        sim::PhasorSet p;
        int ground_zone, phase_zone;
        std::array<bool, 3> phases;
        bool single;
    };
    const std::complex<double> zII{0.5, 5.0};
    sim::PhasorSet reverse = phase_fault(1, 2, {-0.3, -2.0});
    sim::PhasorSet k3 = healthy();
    for (int k = 0; k < 3; ++k) {
        // Equal currents of magnitude 10 at -1.4 rad on all three phases, each rotated by
        // phase_rot(k). Since every voltage is (0.3 + j2.0) times its current, every loop measures
        // 0.3 + j2.0.
        k3.i[k] = std::polar(10.0, -1.4) * simtest::phase_rot(k);
        k3.u[k] = std::complex<double>(0.3, 2.0) * k3.i[k];
    }
    // A ground fault gives only a ground zone and a single-phase trip. A phase fault, or a
    // three-phase fault, gives only a phase zone and no single-phase trip. A fault beyond zone III
    // or in reverse still selects its phases, with both zones 0.
    const Case cases[] = {
        {"K1 B-N inside zone I", ground_fault(1, 0.5, 2.0, 0.67, 0.67), 1, 0, {false, true, false}, true},
        {"K1 C-N in zone III", ground_fault(2, 0.5, 8.0, 0.67, 0.67), 3, 0, {false, false, true}, true},
        {"K1 A-N beyond zone III", ground_fault(0, 0.5, 12.0, 0.67, 0.67), 0, 0, {true, false, false}, true},
        {"K2 B-C in zone II", phase_fault(1, 2, zII), 0, 2, {false, true, true}, false},
        {"K2 B-C reverse", reverse, 0, 0, {false, true, true}, false},
        {"K3 inside zone I", k3, 0, 1, {true, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument is the pre-fault phasor set; healthy() here means no current flowed
        // before the fault.
        sim::DistancePickup d = sim::measure_distance(s, c.p, healthy());
        EXPECT_EQ(d.ground_zone, c.ground_zone);
        EXPECT_EQ(d.phase_zone, c.phase_zone);
        EXPECT_EQ(d.phases, c.phases);
        EXPECT_EQ(d.single_phase, c.single);
    }
}

TEST(DistancePickups, SteadyLoadIsNotAFault)
{
    // Load current that flowed before the disturbance selects no phase.
    sim::PhasorSet load = healthy();
    // u / 10 gives currents in phase with their voltages, i.e. a 10 ohm resistive load.
    for (int k = 0; k < 3; ++k) load.i[k] = load.u[k] / 10.0;  // 10 ohm resistive load
    EXPECT_FALSE(sim::measure_distance(sim::RelaySettings{}, load, load).any());
    // A single-phase fault on top of that load is seen on its own loop.
    sim::PhasorSet f = ground_fault(0, 0.2, 2.0, 0.67, 0.67, 20.0);
    // Phases 1 and 2 keep only their load current, so only phase 0 carries fault current.
    f.i[1] = load.i[1];
    f.i[2] = load.i[2];
    // With the load passed as the pre-fault set, only phase 0 is selected and the trip is
    // single-phase.
    sim::DistancePickup d = sim::measure_distance(sim::RelaySettings{}, f, load);
    EXPECT_EQ(d.phases, (std::array<bool, 3>{true, false, false}));
    EXPECT_TRUE(d.single_phase);
}

} // namespace
