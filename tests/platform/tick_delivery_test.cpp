// Ticks after a stall: every edge that fell due is run, in order, and
// counted as late and caught up; a backlog beyond the bound is dropped and
// counted; a wait the program makes with interrupts disabled keeps the
// 8259's one held request. On the virtual clock a stall is made on demand;
// on the real-time clock by a foreground that holds the CPU while it sleeps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/pit8253.h"
#include "platform/ports.h"
#include "platform/virtual_clock.h"

namespace {

using platform::MachineScope;

constexpr std::int64_t kMs = 1000000;
constexpr unsigned kDivisor = 477;

std::atomic<long> g_ticks{0};
std::vector<std::int64_t> g_times;

void counting_routine() {
    ++g_ticks;
    outportb(0x20, 0x20);
}

void stamping_routine() {
    g_times.push_back(platform::machine().clock().now_ns());
    outportb(0x20, 0x20);
}

// Timer at divisor 477, `routine` on IRQ0, interrupts on.
void install(platform::interrupt_routine routine) {
    outportb(0x43, 0x36);
    outportb(0x40, kDivisor & 0xFF);
    outportb(0x40, kDivisor >> 8);
    disable();
    outportb(0x21, inportb(0x21) & 0xFE);
    setvect(8, routine);
    platform::machine().clock().restart_tick_stats();
    enable();
}

// Edges of the timer between its load and now.
long edges_since_load(platform::Machine& m) {
    const std::int64_t since = m.clock().now_ns() - m.pit().loaded_at();
    return static_cast<long>(static_cast<double>(since) * 1193182.0 / kDivisor / 1e9);
}

class StalledVirtualClock : public ::testing::Test {
protected:
    void SetUp() override {
        g_ticks = 0;
        g_times.clear();
    }
    platform::VirtualClock& clock() { return static_cast<platform::VirtualClock&>(scope->clock()); }
    MachineScope scope;
};

TEST_F(StalledVirtualClock, UndisturbedTicksAreNeitherLateNorCaughtUp) {
    install(counting_routine);
    delay(1000);
    const platform::TickStats s = scope->clock().tick_stats();
    EXPECT_EQ(s.ticks, 2501u);
    EXPECT_EQ(s.late, 0u);
    EXPECT_EQ(s.caught_up, 0u);
    EXPECT_EQ(s.worst_late_ns, 0);
}

TEST_F(StalledVirtualClock, StallRunsEveryTickThatFellDueInOrderAtItsEnd) {
    install(stamping_routine);
    delay(10);
    const std::size_t before = g_times.size();
    const std::int64_t stall_end = scope->clock().now_ns() + 50 * kMs;
    clock().stall(50 * kMs);

    // 50 ms = 125 edges, all run at the end of the stall; none lost.
    ASSERT_EQ(g_times.size() - before, 125u);
    for (std::size_t n = before; n < g_times.size(); ++n) EXPECT_EQ(g_times[n], stall_end);
    EXPECT_EQ(static_cast<long>(g_times.size()), edges_since_load(*scope));

    const platform::TickStats s = scope->clock().tick_stats();
    const std::uint64_t late = s.late; // the last edge may lie within a quarter period of the end
    EXPECT_GE(late, 124u);
    EXPECT_EQ(s.caught_up, 124u); // each one but the last had the next one due behind it
    EXPECT_NEAR(static_cast<double>(s.worst_late_ns), 50e6, 0.5e6);
    EXPECT_EQ(s.overruns, 0u);

    // Afterwards the ticks come on their edges again.
    delay(10);
    EXPECT_EQ(static_cast<long>(g_times.size()), edges_since_load(*scope));
    EXPECT_EQ(scope->clock().tick_stats().late, late);
}

TEST_F(StalledVirtualClock, StallBeyondTheBoundDropsTheBacklogAndCountsAnOverrun) {
    install(counting_routine);
    delay(10);
    const long before = g_ticks;
    clock().stall(1500 * kMs);
    // One held request goes out; the 3750 other edges are not replayed.
    EXPECT_EQ(g_ticks - before, 1);
    const platform::TickStats s = scope->clock().tick_stats();
    EXPECT_EQ(s.overruns, 1u);
    EXPECT_NEAR(static_cast<double>(s.dropped), 3750.0, 2.0);
    EXPECT_GT(s.worst_late_ns, 1000 * kMs);
}

TEST_F(StalledVirtualClock, StallOfAMaskedLineKeepsOneRequest) {
    install(counting_routine);
    outportb(0x21, inportb(0x21) | 0x01);
    clock().stall(50 * kMs);
    EXPECT_EQ(g_ticks.load(), 0);
    outportb(0x21, inportb(0x21) & 0xFE);
    EXPECT_EQ(g_ticks.load(), 1);
    EXPECT_EQ(scope->clock().tick_stats().caught_up, 0u);
}

TEST_F(StalledVirtualClock, RestartStartsANewWindow) {
    install(counting_routine);
    clock().stall(50 * kMs);
    ASSERT_GT(scope->clock().tick_stats().caught_up, 0u);
    disable();
    scope->clock().restart_tick_stats();
    enable();
    const platform::TickStats s = scope->clock().tick_stats();
    EXPECT_EQ(s.ticks, 0u);
    EXPECT_EQ(s.caught_up, 0u);
    EXPECT_EQ(s.worst_late_ns, 0);
}

// The real-time clock, with generous margins: a loaded machine may add
// stalls of its own, but never takes ticks away.
class RealtimeStall : public ::testing::Test {
protected:
    void SetUp() override { g_ticks = 0; }
    static platform::Config realtime() {
        platform::Config c;
        c.clock = platform::Config::ClockKind::Realtime;
        return c;
    }
    MachineScope scope{realtime()};
};

TEST_F(RealtimeStall, ForegroundHoldingTheCpuGetsTheTicksItHeldRunAfterwards) {
    install(counting_routine);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    disable();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // holds the routine off: 500 edges
    enable();
    // Every edge up to now is run by the time 100 ms more have passed.
    const long edges = edges_since_load(*scope);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    disable();
    const long ticks = g_ticks;
    const long edges_now = edges_since_load(*scope);
    const platform::TickStats s = scope->clock().tick_stats();
    enable();
    EXPECT_GE(ticks, edges);
    EXPECT_LE(ticks, edges_now + 1);
    EXPECT_GE(s.caught_up, 400u);
    EXPECT_GE(s.worst_late_ns, 150 * kMs);
}

TEST_F(RealtimeStall, DelayWithInterruptsDisabledKeepsOneRequestAsThe8259Does) {
    install(counting_routine);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    disable();
    const long before = g_ticks;
    delay(200); // the program's own wait: 500 edges pass
    enable();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // One held request and the 25 or so edges of the 10 ms after; far from 500.
    EXPECT_LT(g_ticks - before, 200);
    for (int n = 0; n < 100 && g_ticks == before; ++n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(g_ticks - before, 1);
}

} // namespace
