// faultline-rtcheck [--null] [SECONDS]
//
// Can this PC keep the sample clock of the test set? Drives wholetest's
// output routine on the real-time clock at divisor 477 (about 2500 ticks a
// second) for SECONDS (default 20) into the simulated test set and relay,
// or with --null into a port that only echoes the probe, and never into a
// real test set. Prints the tick-period error (p50, p99, max), the late and
// caught-up ticks, what the clock thread was given, and a plain verdict with
// what to change when the answer is not a plain yes. Exit status 0 when the
// PC can drive the test set, 1 when it cannot, 2 on a bad argument.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host_facts.h"
#include "verdict.h"
#include "link/link_state.h"
#include "link/output_interrupt.h"
#include "link/run_integrity.h"
#include "link/run_state.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/graphics/graphics.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/realtime_clock.h"
#include "sim/relay.h"
#include "sim/test_set.h"
#include "synthesis/calc.h"

namespace {

constexpr unsigned kDivisor = 477;
constexpr double kPeriodUs = 1e6 * kDivisor / 1193182.0;

// A parallel port with nothing behind it but the data latch the probe needs.
class NullPort : public platform::PortDevice {
public:
    std::uint8_t read(std::uint16_t port) override { return (port & 3) == 0 ? data_ : 0x47; }
    void write(std::uint16_t port, std::uint8_t value) override
    {
        if ((port & 3) == 0)
            data_ = value;
    }

private:
    std::uint8_t data_ = 0;
};

// Delivery times of the routine, written on the clock thread.
std::vector<std::int64_t> g_stamps;
std::atomic<std::size_t> g_count{0};

void stamped_tick()
{
    const std::size_t n = g_count.load(std::memory_order_relaxed);
    if (n < g_stamps.size()) {
        g_stamps[n] = platform::machine().clock().now_ns();
        g_count.store(n + 1, std::memory_order_relaxed);
    }
    wt::new_intf();
}

struct Figures {
    std::size_t ticks = 0;
    std::size_t expected = 0;  // edges between the first and the last tick
    double p50 = 0, p99 = 0, max = 0;  // tick-period error, us
    std::size_t bunched = 0;   // ticks that came less than half a period after the previous one
};

Figures figures()
{
    Figures f;
    f.ticks = std::min(g_count.load(), g_stamps.size());
    if (f.ticks < 2)
        return f;
    std::vector<double> err;
    err.reserve(f.ticks);
    for (std::size_t i = 1; i < f.ticks; ++i) {
        const double gap = static_cast<double>(g_stamps[i] - g_stamps[i - 1]) / 1000.0;
        err.push_back(std::fabs(gap - kPeriodUs));
        f.bunched += gap < kPeriodUs / 2;
    }
    std::sort(err.begin(), err.end());
    f.p50 = err[err.size() / 2];
    f.p99 = err[static_cast<std::size_t>(0.99 * static_cast<double>(err.size() - 1))];
    f.max = err.back();
    const double span_us = static_cast<double>(g_stamps[f.ticks - 1] - g_stamps[0]) / 1000.0;
    f.expected = static_cast<std::size_t>(std::llround(span_us / kPeriodUs)) + 1;
    return f;
}

int usage()
{
    std::fprintf(stderr, "usage: faultline-rtcheck [--null] [seconds]   (default 20 s into the simulated test set)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool null_port = false;
    double seconds = 20.0;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--null") {
            null_port = true;
            continue;
        }
        char* end = nullptr;
        seconds = std::strtod(arg.c_str(), &end);
        if (end == arg.c_str() || *end != '\0' || !(seconds >= 1 && seconds <= 3600))
            return usage();
    }

    platform::Config cfg;
    if (!platform::read_config(cfg))
        return 2;
    cfg.clock = platform::Config::ClockKind::Realtime;
    cfg.display = platform::Config::Display::Headless;
    cfg.script.clear();
    if (!platform::boot(cfg))
        return 2;
    graphics::select_backend(graphics::Backend::Headless);

    NullPort null;
    sim::Relay relay;
    sim::TestSet test_set(0x378);
    test_set.set_device(&relay);
    platform::PortHandle port = null_port ? platform::machine().bus().claim(0x378, 0x37A, &null)
                                          : test_set.attach(platform::machine().bus());
    kr_in = 1;

    // The pre-fault output of a K1 test: the routine does its whole work on
    // every tick, the relay sees a healthy line.
    std::vector<std::uint8_t> record(seq::kRecordBytes);
    seq::tdta = record.data();
    seq::pdta = record.data();
    wt::test_para p{};
    p.fsort = 3;
    p.fphas = 1;
    p.ii1 = 1;
    p.x1 = 1;
    wt::calc::s1_para = p;
    seq::mode1 = 2;
    if (wt::calc::linput() != synthesis::LINPUT_OK) {
        std::fprintf(stderr, "faultline-rtcheck: the test tables could not be built\n");
        return 1;
    }
    g_stamps.assign(static_cast<std::size_t>(seconds * 1e6 / kPeriodUs) + 5000, 0);

    std::printf("faultline-rtcheck: %.0f s of output at divisor %u (%.1f Hz) into the %s\n", seconds, kDivisor,
                1e6 / kPeriodUs, null_port ? "null port" : "simulated test set and relay");
    std::fflush(stdout);
    wt::calc::lbegin();
    disable();
    setvect(8, stamped_tick);
    enable();
    // A wait of the machine's clock, so a stop signal ends the output at once.
    platform::Clock& clock = platform::machine().clock();
    clock.wait_until(clock.now_ns() + static_cast<std::int64_t>(seconds * 1e9));
    _swon = 0;
    loc_edac();
    seq::tdta = nullptr;
    seq::pdta = nullptr;

    const Figures f = figures();
    const lpt::RunIntegrity r = lpt::last_run_integrity();
    const platform::TickStats st = platform::machine().clock().tick_stats();
    auto* rt = dynamic_cast<platform::RealtimeClock*>(&platform::machine().clock());
    const platform::RealtimeClock::ThreadSetup setup = rt ? rt->thread_setup() : platform::RealtimeClock::ThreadSetup{};
    const rtcheck::HostFacts host = rtcheck::read_host_facts();

    std::printf("ticks: %zu delivered, %zu edges passed\n", f.ticks, f.expected);
    std::printf("tick-period error: p50 %.1f us, p99 %.1f us, max %.1f us\n", f.p50, f.p99, f.max);
    std::printf("late ticks (over %.0f us): %llu, caught-up ticks: %llu, dropped after stalls beyond 1 s: %llu, "
                "worst lateness %.1f us\n",
                std::min(100.0, kPeriodUs / 4), static_cast<unsigned long long>(r.late_ticks),
                static_cast<unsigned long long>(r.caught_up_ticks), static_cast<unsigned long long>(st.dropped),
                r.worst_late_ns / 1000.0);
    std::printf("clock thread: %s, memory %s, %s\n", setup.fifo ? "SCHED_FIFO" : "normal priority",
                setup.memory_locked ? "locked" : "not locked",
                setup.cpu >= 0 ? ("pinned to CPU " + std::to_string(setup.cpu)).c_str() : "not pinned");
    std::printf("kernel: %s (%s)\n", host.kernel.c_str(), host.preempt_rt ? "PREEMPT_RT" : "not PREEMPT_RT");
    std::printf("isolated CPUs: %s; frequency governor: %s; deep idle states: %d; %s\n",
                host.isolated_cpus.empty() ? "none" : host.isolated_cpus.c_str(),
                host.governor.empty() ? "not exposed" : host.governor.c_str(), host.deep_idle_states,
                host.hypervisor ? "virtual machine" : "bare metal");
    const rtcheck::Verdict v = rtcheck::judge(r, f.p99, setup, host);
    std::printf("%s\n", v.summary.c_str());
    if (!v.changes.empty())
        std::printf("to change:\n");
    for (const std::string& c : v.changes)
        std::printf("  - %s\n", c.c_str());
    const int status = v.can_drive ? 0 : 1;
    port = platform::PortHandle();
    platform::shutdown();
    return status;
}
