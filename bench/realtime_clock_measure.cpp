// Measures the real-time clock: IRQ0 at divisor 477 for N seconds (first
// argument, default 20), then prints the tick-period error percentiles and
// the late, caught-up and dropped tick counts.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/realtime_clock.h"

namespace {

// The buffer is sized before the handler is installed, so the handler only writes into existing
// slots. g_count is the next free slot.
std::vector<std::int64_t> g_stamps;
std::atomic<std::size_t> g_count{0};

// Runs as the IRQ0 handler. Once the buffer is full it stops stamping but still acknowledges the
// interrupt.
void stamp_routine() {
    std::size_t i = g_count.load(std::memory_order_relaxed);
    if (i < g_stamps.size()) {
        g_stamps[i] = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch()).count();
        g_count.store(i + 1, std::memory_order_relaxed);
    }
    // Non-specific end-of-interrupt to the 8259 controller; without it no further IRQ0 would be
    // delivered.
    outportb(0x20, 0x20);
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    constexpr unsigned kDivisor = 477;
    // 477 / 1193182 s is about 399.8 µs per tick, roughly 2501.4 Hz.
    const double period_ns = 1e9 * kDivisor / 1193182.0;
    // For the default 20 s this is about 50 029 ticks, plus 100 spare slots.
    g_stamps.assign(static_cast<std::size_t>(seconds * 1e9 / period_ns) + 100, 0);

    platform::Config cfg;
    cfg.clock = platform::Config::ClockKind::Realtime;
    platform::MachineScope scope(cfg);
    // PIT channel 0, low byte then high byte, mode 3. The divisor goes in as 221 and then 1, since
    // 477 = 256 + 221.
    outportb(0x43, 0x36);
    outportb(0x40, kDivisor & 0xFF);
    outportb(0x40, kDivisor >> 8);
    disable();
    const std::uint8_t nmi = inportb(0x21);
    // Clearing bits 0 and 1 of the saved mask unmasks IRQ0 and IRQ1. The saved mask is put back
    // afterwards.
    outportb(0x21, nmi & 0xFC);
    const platform::interrupt_routine old = getvect(8);
    setvect(8, stamp_routine);
    enable();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    disable();
    // Masking every line while the old vector is restored keeps a tick from arriving in the middle
    // of the swap.
    outportb(0x21, 0xFF);
    setvect(8, old);
    outportb(0x21, nmi);
    enable();

    // The cast yields null for any other clock, and the setup then stays at its defaults.
    auto* rt = dynamic_cast<platform::RealtimeClock*>(&scope->clock());
    const platform::RealtimeClock::ThreadSetup setup = rt ? rt->thread_setup() : platform::RealtimeClock::ThreadSetup{};
    const platform::TickStats st = scope->clock().tick_stats();
    const std::size_t n = g_count.load();
    std::vector<double> err;
    for (std::size_t i = 1; i < n; ++i)
        err.push_back(std::abs(static_cast<double>(g_stamps[i] - g_stamps[i - 1]) - period_ns) / 1000.0);
    std::sort(err.begin(), err.end());
    // Takes the lower nearest rank: with 1001 errors, p99 is index 990.
    auto pct = [&](double p) { return err.empty() ? 0.0 : err[static_cast<std::size_t>(p * (err.size() - 1))]; };
    const double expected = seconds * 1193182.0 / kDivisor;
    std::printf("real-time clock, divisor %u (%.1f Hz), %.1f s\n", kDivisor, 1193182.0 / kDivisor, seconds);
    std::printf("ticks delivered: %zu (expected about %.0f)\n", n, expected);
    std::printf("tick-period error: p50 %.1f us, p99 %.1f us, max %.1f us\n", pct(0.5), pct(0.99),
                err.empty() ? 0.0 : err.back());
    std::printf("clock thread: %s, memory %s\n", setup.fifo ? "SCHED_FIFO" : "normal priority",
                setup.memory_locked ? "locked" : "not locked");
    std::printf("late ticks: %llu, caught-up ticks: %llu, dropped after stalls beyond 1 s: %llu, max lateness %.1f us\n",
                static_cast<unsigned long long>(st.late), static_cast<unsigned long long>(st.caught_up),
                static_cast<unsigned long long>(st.dropped), st.worst_late_ns / 1000.0);
    return 0;
}
