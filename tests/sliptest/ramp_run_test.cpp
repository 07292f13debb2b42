// Whole slip tests against the simulated relay on the virtual clock: the
// trip time of an under-frequency relay, the ramp and the shown frequency in
// the capture, and every way a test ends without a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/pit8253.h"
#include "slip_loop.h"

namespace {

using sliptest::falling;
using sliptest::PlayedCycle;
using sliptest::SlipLoop;

using SlipRun = SlipLoop;

// The first cycle played at or beyond the start value.
double timing_start(const std::vector<PlayedCycle>& played, float startfrq, bool rising)
{
    for (const PlayedCycle& c : played)
        if (rising ? c.vfrq >= startfrq : c.vfrq <= startfrq) return c.t;
    return -1;
}

// An under-frequency element at 49 Hz, 0.2 s; the test falls at 1 Hz/s with
// start value 49 Hz and bounce time 0.004 s (and the same rising to an
// over-frequency element at 51 Hz). The measured time is the
// element's measuring latency (from the first cycle below 49 Hz until its
// timer starts for good: the cycles it measures jitter by a divisor step,
// 0.1 Hz, about the shown frequency) plus its delay and the contact delay,
// plus what it takes to see ten ticks of a changed contact (3.6 to 4.4 ms
// with a clean contact, about 2 ms more while a 4 ms bounce chatters).
TEST_F(SlipRun, FrequencyTripTimeIsTheRelaysDelayPlusItsMeasuringLatency)
{
    struct Case { bool rising; double bounce; double lo, hi; };
    const Case cases[] = {{false, 0.0, 0.0032, 0.0048}, {false, 0.004, 0.0048, 0.0072}, {true, 0.0, 0.0032, 0.0048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.rising ? "rising" : "falling") << ", bounce " << c.bounce);
        sim::RelaySettings s;
        if (c.rising) {
            s.fover = 51.0;
            s.tover = 0.2;
        } else {
            s.funder = 49.0;
            s.tunder = 0.2;
        }
        s.bounce = c.bounce;
        wire(s);
        double operated = -1, seen_hz = 0, played_hz = 0;
        on_sample = [&](const sim::AnalogSample& smp) {
            if (operated < 0 && relay().frequency_element().operated()) {
                operated = smp.t;
                seen_hz = relay().frequency();
                played_hz = played.back().vfrq;
            }
        };

        frqpara p = falling(1.0f, c.rising ? 51.0f : 49.0f);
        p.direc = c.rising ? 1 : 0;
        ASSERT_EQ(slip::run_ramp(p), slip::ramp_end::trip);

        const double delay = c.rising ? s.tover : s.tunder;
        const double start = timing_start(played, p.startfrq, c.rising);
        ASSERT_GT(start, 0);
        ASSERT_GT(operated, start);
        const double latency = operated - delay - start;
        EXPECT_GE(latency, 0.015) << "the element measures a cycle after it was played";
        EXPECT_LT(latency, 0.1) << "and picks up within a few cycles";
        EXPECT_NEAR(seen_hz, played_hz, 0.15) << "it sees the frequency it was played";
        const double extra = slip::time_end - latency - delay - s.contact_delay;
        EXPECT_GE(extra, c.lo) << "time " << slip::time_end << ", latency " << latency;
        EXPECT_LE(extra, c.hi) << "time " << slip::time_end << ", latency " << latency;
        const sim::ContactInputs contacts = relay().contacts(clock_seconds());
        EXPECT_TRUE(contacts.trip[0] && contacts.trip[1] && contacts.trip[2]);
        slip::stop_output();
        on_sample = nullptr;
    }
}

// Crossing k of the capture starts cycle k + 1 of the run (the capture's
// first row is the first tick, which has no crossing before it).
struct CaptureCheck {
    std::vector<double> crossings;
    std::vector<PlayedCycle> cycles;  // cycles[k] starts at crossings[k]
};

CaptureCheck align(const std::string& dat, const std::vector<PlayedCycle>& played)
{
    CaptureCheck c;
    c.crossings = sliptest::rising_crossings(sliptest::read_capture(dat));
    for (std::size_t k = 0; k < c.crossings.size() && k + 1 < played.size(); ++k) {
        EXPECT_NEAR(c.crossings[k], played[k + 1].t - played[0].t, 1e-6) << "crossing " << k;
        c.cycles.push_back(played[k + 1]);
    }
    c.crossings.resize(c.cycles.size());
    return c;
}

// Over windows of 150 cycles (3 s), the capture's frequency (cycles per
// second) against what the shown frequencies of those cycles say.
void expect_on_shown_frequency(const CaptureCheck& c)
{
    const std::size_t n = 150;
    ASSERT_GT(c.crossings.size(), n + 1);
    for (std::size_t i = 0; i + n < c.crossings.size(); i += 25) {
        double shown = 0;
        for (std::size_t j = i; j < i + n; ++j) shown += 1.0 / c.cycles[j].vfrq;
        const double measured_hz = n / (c.crossings[i + n] - c.crossings[i]);
        EXPECT_NEAR(measured_hz, n / shown, 0.001) << "cycles " << i << " to " << i + n;
    }
}

TEST_F(SlipRun, CaptureShowsTheRampAtTheSetRateOnTheShownFrequency)
{
    sim::RelaySettings s;
    s.funder = 45.5;
    s.tunder = 0.1;
    wire(s, "ramp");

    ASSERT_EQ(slip::run_ramp(falling(1.0f, 46.0f)), slip::ramp_end::trip);
    slip::stop_output();

    const CaptureCheck c = align("ramp_001.dat", played);
    expect_on_shown_frequency(c);
    // The frequency of 10-cycle stretches falls at 1 Hz/s from 50 Hz down.
    double first_t = 0, first_hz = 0, last_t = 0, last_hz = 0;
    for (std::size_t i = 0; i + 10 < c.crossings.size(); i += 10) {
        const double hz = 10 / (c.crossings[i + 10] - c.crossings[i]);
        const double t = (c.crossings[i + 10] + c.crossings[i]) / 2;
        if (i == 0) {
            first_t = t;
            first_hz = hz;
        }
        last_t = t;
        last_hz = hz;
    }
    EXPECT_GT(first_hz, 49.7);
    EXPECT_LT(last_hz, 46.0);
    EXPECT_NEAR((last_hz - first_hz) / (last_t - first_t), -1.0, 0.01);
}

// At 0 Hz/s the shown frequency stays 50 Hz and the output holds it: the
// timer is reloaded only when the divisor changes (477 and 478 in turn,
// 477.27 on average).
TEST_F(SlipRun, ZeroRateHoldsFiftyHertzUntilEsc)
{
    wire({}, "hold");
    script("wait 4\nkey Esc\n");
    const unsigned loads_before = machine_->pit().generation();

    ASSERT_EQ(slip::run_ramp(falling(0.0f, 49.0f)), slip::ramp_end::aborted);

    for (const PlayedCycle& p : played) ASSERT_EQ(p.vfrq, 50.0f);
    expect_on_shown_frequency(align("hold_001.dat", played));
    // The divisors of the cycles after the first, as the foreground chose
    // them (the last one when Esc came, before it played); the start (477
    // from "freq.arg") and the stop load the timer once each.
    float datt = 0.0f;
    double carry = 0.0;
    std::uint16_t last = 477;
    unsigned changes = 0;
    for (std::size_t k = 0; k < played.size(); ++k) {
        const std::uint16_t n = slip::next_cycle(datt, 0.0f, carry).divisor;
        changes += n != last;
        last = n;
    }
    EXPECT_GT(changes, played.size() / 3);
    EXPECT_EQ(machine_->pit().generation() - loads_before, changes + 2);
}

// Esc before the first cycle or in the middle of the ramp: no result, the
// output off, the test set idle, the frequency display erased.
TEST_F(SlipRun, EscAbortsTheTestAtOnceOrMidRamp)
{
    for (const char* input : {"key Esc\n", "wait 0.3\nkey Esc\n"}) {
        SCOPED_TRACE(input);
        sim::RelaySettings s;
        s.funder = 49.5;
        s.tunder = 0.0;
        wire(s);
        script(input);

        EXPECT_EQ(slip::run_ramp(falling(1.0f, 49.0f)), slip::ramp_end::aborted);

        EXPECT_FALSE(lpt::installed());
        EXPECT_EQ(test_set().state(), sim::TestSet::State::Idle);
        EXPECT_EQ(test_set().anomalies(), 0u) << test_set().last_anomaly();
        EXPECT_EQ(slip::vfrq, 50.0f);
        EXPECT_EQ(trip_flg, 0);
        EXPECT_EQ(count(300, 360, 563, 369, LIGHTGRAY), 264 * 10) << "display erased";
    }
}

// A relay that never operates: the test stops at the limit in the test's
// direction and waits for a key on "No Operating!Any Key to Return".
TEST_F(SlipRun, NoOperationEndsAtTheFrequencyLimitAfterAKey)
{
    struct Case { short direc; float start; };
    for (const Case c : {Case{0, 49.0f}, Case{1, 51.0f}}) {
        SCOPED_TRACE(c.direc);
        wire({});
        script("wait 2\nshot " + std::string(FAULTLINE_BINARY_DIR) + "/shots/slip_no_operation.png\nkey Enter\n");
        frqpara p = falling(15.0f, c.start);
        p.direc = c.direc;

        EXPECT_EQ(slip::run_ramp(p), slip::ramp_end::no_operation);

        // The last cycle played lies within a step (0.3 Hz) of the limit;
        // the cycle that reached it was not played.
        ASSERT_FALSE(played.empty());
        const float last = played.back().vfrq;
        EXPECT_NEAR(last, c.direc == 0 ? 45.15f : 54.85f, 0.16f);
        EXPECT_GE(clock_seconds(), 2.0) << "the panel waited for the key";
        EXPECT_FALSE(key_left());
        EXPECT_FALSE(lpt::installed());
        EXPECT_EQ(slip::vfrq, 50.0f);
    }
}

// 30 A for 27 windows of 50 cycles stops the output; the test then ends
// as not operated at once (no ramp to a limit) and the next event of the
// form closes it (_over stays set for it). 10 A runs on.
TEST_F(SlipRun, OverloadStopsTheOutputAndEndsTheTest)
{
    wire({});
    script("wait 40\nkey Enter\n");
    frqpara p = falling(0.0f, 49.0f);
    p.iia = 30.0f;

    EXPECT_EQ(slip::run_ramp(p), slip::ramp_end::no_operation);

    EXPECT_EQ(_over, 1);
    EXPECT_FALSE(lpt::installed());
    EXPECT_EQ(played.size(), 27u * 50u);
    EXPECT_EQ(test_set().anomalies(), 0u) << test_set().last_anomaly();

    _over = 0;
    script("wait 35\nkey Esc\n");
    p.iia = 10.0f;
    EXPECT_EQ(slip::run_ramp(p), slip::ramp_end::aborted);
    EXPECT_EQ(_over, 0);
}

} // namespace
