// Trip and reclose decisions stepped through time, one table row per
// situation the relay must handle.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sim/trip_logic.h"

namespace {

// The same 0.4 ms tick used in the relay tests.
constexpr double kTick = 0.0004;

// What the measuring elements report over time.
struct Scene {
    double fault_from = 0.0;           // pickup valid from here...
    double fault_to = 1e9;             // ...up to here (breaker opens)
    // Zones reported while the measurement is valid, where 0 means no pickup.
    int phase_zone = 0, ground_zone = 0;
    // Picked-up phases; they also decide which phases carry fault current.
    std::array<bool, 3> phases{};
    bool single = false;
    double current_gone = 0.04;        // currents stop this long after a trip
    double refault_after_reclose = -1; // permanent fault: back this long after reclose
    // Holds the frequency trip flag true on every step of the run.
    bool frequency_from_start = false;
};

struct Outcome {
    std::array<double, 3> first{-1, -1, -1};   // first trip command per phase
    // Time of the first reclose command, or -1.
    double reclose = -1;
    std::array<double, 3> second{-1, -1, -1};  // trip commands after the reclose
    std::array<double, 3> reset{-1, -1, -1};   // first trip reset per phase
};

// Steps TripLogic every kTick from 0 up to and including until, builds each Measurement from the
// Scene, and records the rising and falling edges of the commands.
Outcome run(const sim::RelaySettings& s, const Scene& sc, double until = 3.0)
{
    sim::TripLogic logic(s);
    Outcome o;
    std::array<bool, 3> prev{};
    // Time of the first rising trip edge on any phase since the last reclose; the emulated breaker
    // opens current_gone after it.
    double tripped_at = -1;
    for (long n = 0; n * kTick <= until; ++n) {
        double t = n * kTick;
        bool after_reclose = o.reclose >= 0;
        bool faulted = t >= sc.fault_from && t < sc.fault_to;
        // After the reclose, the original fault window no longer counts; the fault returns only
        // when it is permanent, refault_after_reclose after the reclose.
        if (after_reclose) faulted = sc.refault_after_reclose >= 0 && t >= o.reclose + sc.refault_after_reclose;
        bool open = tripped_at >= 0 && t >= tripped_at + sc.current_gone;
        // While no trip is held after the reclose, a returning fault is seen through closed poles.
        if (after_reclose && faulted && !prev[0] && !prev[1] && !prev[2]) open = false;
        sim::Measurement m;
        m.t = t;
        // Once the breaker has opened the fault is no longer seen.
        m.valid = faulted && !open;
        if (m.valid) {
            m.pickup.phase_zone = sc.phase_zone;
            m.pickup.ground_zone = sc.ground_zone;
            m.pickup.phases = sc.phases;
            m.pickup.single_phase = sc.single;
        }
        // Current flows only on picked-up phases while the fault lasts and the breaker is closed;
        // its loss is what lets a trip reset.
        for (int k = 0; k < 3; ++k) m.current[k] = faulted && sc.phases[k] && !open;
        m.frequency_trip = sc.frequency_from_start;
        sim::Commands c = logic.step(m);
        // Clearing tripped_at closes the emulated breaker again.
        if (c.reclose && o.reclose < 0) {
            o.reclose = t;
            tripped_at = -1;
        }
        for (int k = 0; k < 3; ++k) {
            // The first rising edge on any phase sets the single opening time that all phases
            // share.
            if (c.trip[k] && !prev[k]) {
                if (tripped_at < 0) tripped_at = t;
                if (o.reclose < 0 && o.first[k] < 0) o.first[k] = t;
                if (o.reclose >= 0 && o.second[k] < 0) o.second[k] = t;
            }
            // Only the first reset per phase is kept.
            if (!c.trip[k] && prev[k] && o.reset[k] < 0) o.reset[k] = t;
            prev[k] = c.trip[k];
        }
    }
    return o;
}

TEST(TripLogic, SinglePhaseFaultTripsOnePoleAndReclosesAfterTch)
{
    sim::RelaySettings s;
    Scene sc;
    sc.fault_from = 0.1;
    sc.ground_zone = 1;
    sc.phases = {false, true, false};
    sc.single = true;
    // The fault lasts 60 ms, and the current is gone 60 ms after the 0.1 s trip, so both end at
    // 0.16 s.
    sc.fault_to = 0.1 + 0.06;
    sc.current_gone = 0.06;
    Outcome o = run(s, sc);
    EXPECT_EQ(o.first[0], -1);
    EXPECT_NEAR(o.first[1], 0.1, 1e-9);
    EXPECT_EQ(o.first[2], -1);
    // Trip resets once the current has gone (and the shortest pulse is over).
    EXPECT_NEAR(o.reset[1], 0.1 + sim::kMinTripPulse, kTick);
    // Reclose TCH after the breaker opened (current gone at 0.16 s).
    EXPECT_NEAR(o.reclose, 0.16 + s.tch, kTick);
    EXPECT_EQ(o.second, (std::array<double, 3>{-1, -1, -1}));
}

TEST(TripLogic, ZoneTimesAndTripModes)
{
    struct Case {
        const char* name;
        Scene scene;
        std::array<double, 3> first;  // expected first trip per phase, -1 none
        bool recloses;
    };
    auto scene = [](int pz, int gz, std::array<bool, 3> ph, bool single) {
        Scene sc;
        sc.fault_from = 0.2;
        sc.phase_zone = pz;
        sc.ground_zone = gz;
        sc.phases = ph;
        sc.single = single;
        return sc;
    };
    // With default settings the rows imply TX2 = TD2 = 0.5 s and TD3 = 1.0 s after inception at
    // 0.2 s; three-pole trips never reclose, while single-phase ground trips do.
    const Case cases[] = {
        {"K2 B-C zone I trips three-pole at once, no reclose",
         scene(1, 0, {false, true, true}, false), {0.2, 0.2, 0.2}, false},
        {"K2 zone II waits TX2", scene(2, 0, {false, true, true}, false), {0.7, 0.7, 0.7}, false},
        {"K1 zone II waits TD2", scene(0, 2, {true, false, false}, true), {0.7, -1, -1}, true},
        {"K1 zone III waits TD3", scene(0, 3, {false, false, true}, true), {-1, -1, 1.2}, true},
        {"K20 trips three-pole on the faster loop",
         scene(2, 1, {true, true, false}, false), {0.2, 0.2, 0.2}, false},
        {"no zone, no trip", scene(0, 0, {true, false, false}, true), {-1, -1, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = run(sim::RelaySettings{}, c.scene);
        for (int k = 0; k < 3; ++k) {
            if (c.first[k] < 0) EXPECT_EQ(o.first[k], -1) << k;
            else EXPECT_NEAR(o.first[k], c.first[k], kTick) << k;
        }
        EXPECT_EQ(o.reclose >= 0, c.recloses);
    }
}

TEST(TripLogic, ZoneTimerRestartsWhenThePickupDropsOut)
{
    Scene sc;
    sc.fault_from = 0.0;
    // The pickup lasts 0.4 s and drops out before the zone timer can expire.
    sc.fault_to = 0.4;  // shorter than TX2: nothing trips
    sc.phase_zone = 2;
    sc.phases = {true, true, false};
    Outcome o = run(sim::RelaySettings{}, sc);
    EXPECT_EQ(o.first, (std::array<double, 3>{-1, -1, -1}));
}

TEST(TripLogic, SwitchesThatStopTheRelay)
{
    Scene k1;
    k1.fault_from = 0.1;
    k1.ground_zone = 1;
    k1.phases = {true, false, false};
    k1.single = true;

    sim::RelaySettings dead;
    dead.dead = true;
    Outcome o = run(dead, k1);
    EXPECT_EQ(o.first, (std::array<double, 3>{-1, -1, -1}));

    Scene freq;
    freq.frequency_from_start = true;
    // DEAD also blocks the frequency element.
    o = run(dead, freq);
    EXPECT_EQ(o.first, (std::array<double, 3>{-1, -1, -1}));

    sim::RelaySettings no_reclose;
    no_reclose.reclose = false;
    // With RECLOSE off, the single-phase trip still comes at once, but no reclose follows.
    o = run(no_reclose, k1);
    EXPECT_NEAR(o.first[0], 0.1, 1e-9);
    EXPECT_EQ(o.reclose, -1);
}

TEST(TripLogic, PermanentFaultTripsThreePoleWithoutZoneDelayAfterReclose)
{
    Scene sc;
    sc.fault_from = 0.1;
    sc.ground_zone = 3;  // zone III: the first trip waits TD3
    sc.phases = {false, true, false};
    sc.single = true;
    sc.current_gone = 0.05;
    sc.refault_after_reclose = 0.03;
    sim::RelaySettings s;
    Outcome o = run(s, sc, 4.0);
    // The first trip waits TD3, which is td[2].
    EXPECT_NEAR(o.first[1], 0.1 + s.td[2], kTick);
    ASSERT_GE(o.reclose, 0);
    // The fault returns 30 ms after the reclose, and all three poles trip on that same tick, with
    // no zone III delay.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(o.second[k], o.reclose + 0.03, kTick) << k;
}

TEST(TripLogic, FrequencyElementTripsAllPolesWhileOperated)
{
    Scene sc;
    sc.frequency_from_start = true;
    Outcome o = run(sim::RelaySettings{}, sc, 0.5);
    // The frequency element trips every pole on the first step, and no reclose follows.
    EXPECT_EQ(o.first, (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_EQ(o.reclose, -1);
}

} // namespace

namespace {

TEST(TripLogic, FaultOnAnotherPhaseDuringTheDeadTimeTripsThreePoleAndLocksOut)
{
    sim::RelaySettings s;
    sim::TripLogic logic(s);
    // Builds a Measurement directly, leaving phase_zone and frequency_trip at their defaults.
    auto step = [&](double t, bool valid, int ground_zone, std::array<bool, 3> phases, bool single,
                    std::array<bool, 3> current) {
        sim::Measurement m;
        m.t = t;
        m.valid = valid;
        m.pickup.ground_zone = ground_zone;
        m.pickup.phases = phases;
        m.pickup.single_phase = single;
        m.current = current;
        return logic.step(m);
    };
    // A-N in zone I: phase A alone; the breaker clears it by 0.05 s.
    sim::Commands c = step(0.0, true, 1, {true, false, false}, true, {true, false, false});
    EXPECT_EQ(c.trip, (std::array<bool, 3>{true, false, false}));
    double t = 0.0;
    // No pickup for 0.3 s; phase A current flows until 0.05 s, when the breaker clears it, which
    // starts the dead time.
    for (; t < 0.3; t += kTick) step(t, false, 0, {}, false, {t < 0.05, false, false});
    EXPECT_EQ(logic.state(), sim::TripLogic::State::DeadTime);
    // B-C-N evolves in the dead time: three poles, then no reclose.
    c = step(t, true, 1, {false, true, true}, false, {false, true, true});
    EXPECT_EQ(c.trip, (std::array<bool, 3>{true, true, true}));
    bool reclosed = false;
    // After the three-pole trip, 3 s with no pickups bring no reclose, and the logic leaves
    // DeadTime.
    for (t += kTick; t < 3.0; t += kTick) reclosed = step(t, false, 0, {}, false, {}).reclose || reclosed;
    EXPECT_FALSE(reclosed);
    EXPECT_NE(logic.state(), sim::TripLogic::State::DeadTime);
}

} // namespace
