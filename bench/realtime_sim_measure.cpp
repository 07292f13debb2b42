// Measures the real-time clock driving wholetest's output routine into the
// simulated test set and relay at divisor 477 for N seconds (first argument,
// default 20): linput and lbegin start the pre-fault output; when N is 11 s
// or more the last 10 s are a whole run (lsent: K1 fault on phase B, trip,
// reclose), otherwise the output is stopped after N seconds. The tick period
// is taken from the test set's time stamps (one per complete set of six DA
// words); prints its p50/p99/max error, the clock's late, caught-up and
// dropped ticks since the routine was installed, and what the relay did.
// Target on a dedicated PC: p99 under 50 us and no late tick.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "link/link_state.h"
#include "tests/link/closed_loop_rig.h"
#include "link/output_interrupt.h"
#include "link/run_state.h"
#include "platform/machine.h"
#include "platform/realtime_clock.h"
#include "sim/relay.h"
#include "sim/test_set.h"
#include "synthesis/calc.h"

namespace {

constexpr unsigned kDivisor = 477;
constexpr double kRunSeconds = 10.0;   // a manual run's length

// Stamps of the output ticks, written on the clock's thread.
std::vector<double> g_stamps;
std::atomic<std::size_t> g_count{0};
std::atomic<bool> g_recording{false};

void stamp(const sim::AnalogSample& s)
{
    if (!g_recording.load(std::memory_order_relaxed)) return;
    const std::size_t n = g_count.load(std::memory_order_relaxed);
    if (n < g_stamps.size()) {
        g_stamps[n] = s.t;
        g_count.store(n + 1, std::memory_order_relaxed);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: realtime_sim_measure [seconds]\n");
        return 2;
    }
    const double period = kDivisor / 1193182.0;
    g_stamps.assign(static_cast<std::size_t>(seconds / period) + 5000, 0.0);
    const bool with_run = seconds >= kRunSeconds + 1.0;

    platform::Config cfg;
    cfg.clock = platform::Config::ClockKind::Realtime;
    platform::MachineScope scope(cfg);
    sim::Relay relay;
    sim::TestSet ts(0x378);
    ts.set_device(&relay);
    ts.set_sample_hook(stamp);
    platform::PortHandle h = ts.attach(scope->bus());
    kr_in = 1;

    std::vector<std::uint8_t> record(seq::kRecordBytes);
    seq::tdta = record.data();
    seq::pdta = record.data();
    wt::calc::s1_para = linktest::k1_transient();
    seq::mode1 = 0;
    if (wt::calc::linput() != synthesis::LINPUT_OK) {
        std::fprintf(stderr, "linput refused the test\n");
        return 1;
    }
    seq::mode1 = 2;   // same breaker time as the manual forms, no files written

    wt::calc::lbegin();
    g_recording = true;
    const double prefault = with_run ? seconds - kRunSeconds : seconds;
    std::this_thread::sleep_for(std::chrono::duration<double>(prefault));
    if (with_run) {
        wt::calc::lsent();   // stops the output at the end
    } else {
        _swon = 0;
        loc_edac();
    }
    g_recording = false;
    seq::tdta = nullptr;
    seq::pdta = nullptr;

    auto* rt = dynamic_cast<platform::RealtimeClock*>(&scope->clock());
    const platform::RealtimeClock::ThreadSetup setup = rt ? rt->thread_setup() : platform::RealtimeClock::ThreadSetup{};
    const platform::TickStats st = scope->clock().tick_stats();

    const std::size_t n = std::min(g_count.load(), g_stamps.size());
    std::vector<double> err;
    err.reserve(n);
    for (std::size_t i = 1; i < n; ++i)
        err.push_back(std::fabs(g_stamps[i] - g_stamps[i - 1] - period) * 1e6);
    std::sort(err.begin(), err.end());
    auto pct = [&](double p) {
        return err.empty() ? 0.0 : err[static_cast<std::size_t>(p * static_cast<double>(err.size() - 1))];
    };
    std::size_t over_100us = 0, over_1ms = 0;
    for (double e : err) {
        over_100us += e > 100.0;
        over_1ms += e > 1000.0;
    }

    std::printf("real-time clock -> wholetest output routine -> simulated test set and relay\n");
    std::printf("divisor %u (%.1f Hz, period %.1f us), %.1f s of output%s\n", kDivisor, 1.0 / period,
                period * 1e6, seconds, with_run ? " (last 10 s a K1 run)" : " (pre-fault)");
    std::printf("ticks stamped: %zu (expected about %.0f)\n", n, seconds / period);
    std::printf("tick-period error: p50 %.1f us, p99 %.1f us, max %.1f us\n", pct(0.5), pct(0.99),
                err.empty() ? 0.0 : err.back());
    std::printf("periods off by more than 100 us: %zu, by more than 1 ms: %zu\n", over_100us, over_1ms);
    std::printf("clock thread: %s, memory %s\n", setup.fifo ? "SCHED_FIFO" : "normal priority",
                setup.memory_locked ? "locked" : "not locked");
    std::printf("late ticks: %llu, caught-up ticks: %llu, dropped after stalls beyond 1 s: %llu, max lateness %.1f us\n",
                static_cast<unsigned long long>(st.late), static_cast<unsigned long long>(st.caught_up),
                static_cast<unsigned long long>(st.dropped), st.worst_late_ns / 1000.0);
    std::printf("test-set protocol anomalies: %u%s%s\n", ts.anomalies(), ts.anomalies() ? ", last: " : "",
                ts.last_anomaly().c_str());
    if (with_run) {
        const double* tt = wt::calc::tt;
        std::printf("relay: trip A %.4f B %.4f C %.4f, reclose %.4f, second trip %.4f %.4f %.4f s\n", tt[0],
                    tt[1], tt[2], tt[4], tt[6], tt[7], tt[8]);
    }
    return ts.anomalies() == 0 ? 0 : 1;
}
