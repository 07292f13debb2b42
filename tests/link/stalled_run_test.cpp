// Whole runs whose output is held off for a while: the count of ticks stays
// on the machine's time base, the relay's times come out as in an
// undisturbed run (later by at most the stall, never earlier), and the run
// says it was disturbed. A stall beyond the bound stops the run as failed.
// The K1 permanent fault on phase B: trip, reclose, second trip.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "link/link_state.h"
#include "link/output_interrupt.h"
#include "link/run_integrity.h"
#include "link/run_state.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/virtual_clock.h"
#include "synthesis/calc.h"
#include "tests/link/closed_loop_rig.h"

namespace {

constexpr std::int64_t kMs = 1000000;
constexpr double kTick = 477.0 / 1193182.0;

wt::test_para k1_permanent()
{
    wt::test_para p = linktest::k1_transient();
    p.bityj = 1;
    return p;
}

// Runs `hold` once from an idle of the run driver, when the run has counted
// `at` ticks.
class HoldAtTick {
public:
    template <class Hold>
    HoldAtTick(std::uint32_t at, Hold hold)
        : id_(platform::add_idle_hook([this, at, hold] {
              if (done_ || seq::begin != 1 || seq::j < at)
                  return;
              done_ = true;
              hold();
          }))
    {
    }
    ~HoldAtTick() { platform::remove_idle_hook(id_); }
    HoldAtTick(const HoldAtTick&) = delete;
    HoldAtTick& operator=(const HoldAtTick&) = delete;
    bool done() const { return done_; }

private:
    bool done_ = false;
    int id_;
};

struct Outcome {
    double trip = 0, reclose = 0, second = 0;  // phase B
    std::int64_t run_ns = 0;                   // lsent, machine time
    lpt::RunIntegrity integrity;
    std::uint32_t ended_at = 0;                // j at the end
};

// One automatic-length (5 s) run on the virtual clock, stalled for
// `stall_ms` once `at` ticks have been counted (no stall for 0).
Outcome virtual_run(std::uint32_t at, std::int64_t stall_ms)
{
    kr_in = 1;
    linktest::ClosedLoopRig rig;
    wt::calc::s1_para = k1_permanent();
    seq::mode1 = 2;
    EXPECT_EQ(wt::calc::linput(), synthesis::LINPUT_OK);
    wt::calc::lbegin();
    delay(100);
    auto& clock = static_cast<platform::VirtualClock&>(rig.scope->clock());
    std::optional<HoldAtTick> stall;
    if (stall_ms > 0)
        stall.emplace(at, [&] { clock.stall(stall_ms * kMs); });
    const std::int64_t start = clock.now_ns();
    wt::calc::lsent();
    Outcome o;
    o.run_ns = clock.now_ns() - start;
    o.trip = wt::calc::tt[1];
    o.reclose = wt::calc::tt[4];
    o.second = wt::calc::tt[7];
    o.integrity = lpt::last_run_integrity();
    o.ended_at = seq::j;
    EXPECT_TRUE(!stall || stall->done());
    EXPECT_FALSE(lpt::installed());
    EXPECT_EQ(rig.ts.anomalies(), 0u) << rig.ts.last_anomaly();
    return o;
}

TEST(StalledRun, UndisturbedRunIsNotMarked)
{
    const Outcome o = virtual_run(0, 0);
    ASSERT_GT(o.trip, 0.0);
    ASSERT_GT(o.reclose, o.trip);
    ASSERT_GT(o.second, o.reclose);
    EXPECT_FALSE(o.integrity.disturbed());
    EXPECT_GE(o.integrity.ticks, 12500u);
    EXPECT_EQ(lpt::disturbed_run_text(o.integrity), "");
}

TEST(StalledRun, StallKeepsTheTimesOfAnUndisturbedRunWithinTheStallAndMarksTheRun)
{
    const Outcome calm = virtual_run(0, 0);
    const struct {
        const char* when;
        std::uint32_t at;
    } cases[] = {
        {"fault stage, before the trip", 10},
        {"dead time, between trip and reclose", 1000},
        {"after the second trip", 3000},
    };
    constexpr double kStall = 0.050;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        const Outcome o = virtual_run(c.at, 50);
        // A stall can only delay what the relay does; a lost tick would
        // make the later times early.
        for (auto [t, t0] : {std::pair{o.trip, calm.trip}, {o.reclose, calm.reclose}, {o.second, calm.second}}) {
            EXPECT_GE(t, t0 - kTick);
            EXPECT_LE(t, t0 + kStall + kTick);
        }
        // The count of the run stays on the machine's time base.
        EXPECT_EQ(o.ended_at, calm.ended_at);
        EXPECT_NEAR(static_cast<double>(o.run_ns), static_cast<double>(calm.run_ns), 1e6);
        EXPECT_TRUE(o.integrity.disturbed());
        EXPECT_FALSE(o.integrity.stopped_by_stall);
        EXPECT_GE(o.integrity.caught_up_ticks, 120u);
        EXPECT_NEAR(static_cast<double>(o.integrity.worst_late_ns), 50e6, 0.5e6);
        EXPECT_NE(lpt::disturbed_run_text(o.integrity), "");
    }
}

TEST(StalledRun, StallBeyondTheBoundStopsTheRunAsFailed)
{
    const Outcome o = virtual_run(10, 1500);
    EXPECT_TRUE(o.integrity.stopped_by_stall);
    EXPECT_TRUE(o.integrity.disturbed());
    // Ended at the first look after the stall, not at the run's length.
    EXPECT_LT(o.run_ns, 2000 * kMs);
    EXPECT_LT(o.ended_at, 100u);
    EXPECT_FALSE(lpt::output_failed()) << "the output is off";
}

TEST(RunIntegrity, DisturbedByCatchUpStallOrMoreThanOneLateTickInAThousand)
{
    const struct {
        std::uint64_t ticks, late, caught_up;
        bool stopped, disturbed;
    } cases[] = {
        {0, 0, 0, false, false},      {25000, 0, 0, false, false}, {25000, 25, 0, false, false},
        {25000, 26, 0, false, true},  {25000, 0, 1, false, true},  {100, 1, 0, false, true},
        {25000, 0, 0, true, true},
    };
    for (const auto& c : cases) {
        lpt::RunIntegrity r;
        r.ticks = c.ticks;
        r.late_ticks = c.late;
        r.caught_up_ticks = c.caught_up;
        r.stopped_by_stall = c.stopped;
        r.worst_late_ns = 12345678;
        EXPECT_EQ(r.disturbed(), c.disturbed) << c.ticks << " ticks, " << c.late << " late, " << c.caught_up
                                              << " caught up, stopped " << c.stopped;
        EXPECT_EQ(lpt::disturbed_run_text(r).empty(), !c.disturbed);
        if (c.disturbed) {
            EXPECT_NE(lpt::disturbed_run_text(r).find("12.3 ms"), std::string::npos);
        }
    }
}

// The same on the real-time clock, with a foreground that holds the routine
// off for 50 ms twice: in the fault stage and in the dead time. (Much longer
// and the simulated relay takes the gap for a dead output and starts anew.)
// A loaded machine may add stalls of its own, so the checks are on counts,
// with wide margins.
TEST(StalledRun, RealtimeRunHeldOffCatchesUpAndIsMarked)
{
    kr_in = 1;
    platform::Config cfg;
    cfg.clock = platform::Config::ClockKind::Realtime;
    linktest::ClosedLoopRig rig({}, cfg);
    // Outputs seen by the test set (one per tick) and the span they cover.
    std::atomic<bool> counting{false};
    std::atomic<long> samples{0};
    std::atomic<double> first{0}, last{0};
    rig.ts.set_sample_hook([&](const sim::AnalogSample& s) {
        if (!counting.load())
            return;
        if (samples.fetch_add(1) == 0)
            first = s.t;
        last = s.t;
    });
    wt::calc::s1_para = k1_permanent();
    seq::mode1 = 2;
    ASSERT_EQ(wt::calc::linput(), synthesis::LINPUT_OK);
    wt::calc::lbegin();
    counting = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto hold = [] {
        disable();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        enable();
    };
    HoldAtTick in_fault(10, hold), in_dead_time(1000, hold);
    wt::calc::lsent();
    counting = false;
    ASSERT_TRUE(in_fault.done());
    ASSERT_TRUE(in_dead_time.done());

    const lpt::RunIntegrity r = lpt::last_run_integrity();
    EXPECT_TRUE(r.disturbed());
    EXPECT_FALSE(r.stopped_by_stall);
    EXPECT_GE(r.caught_up_ticks, 200u);
    EXPECT_GE(r.worst_late_ns, 40 * kMs);
    // Every tick of the span went out: the two holds would take 250.
    const double span = last - first;
    EXPECT_GE(static_cast<double>(samples) * kTick, span - 0.05);
    // The relay's times are counted on the same base: the dead time between
    // trip and reclose (0.865 s undisturbed) is not shortened by the hold in it.
    const double* tt = wt::calc::tt;
    ASSERT_GT(tt[1], 0.0);
    EXPECT_GT(tt[4] - tt[1], 0.84);
    EXPECT_GT(tt[7], tt[4]);
    EXPECT_EQ(rig.ts.anomalies(), 0u) << rig.ts.last_anomaly();
}

} // namespace
