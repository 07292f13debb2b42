// The timer, interrupt controller and vector table as the test-set link
// uses them: install an output routine, tick, stop and restore.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/pic8259.h"
#include "platform/pit8253.h"
#include "platform/ports.h"

namespace {

using platform::MachineScope;

constexpr std::int64_t kSecond = 1000000000;

std::atomic<long> g_ticks{0};
std::vector<std::int64_t> g_tick_times;

void counting_routine() {
    ++g_ticks;
    outportb(0x20, 0x20);
}

void stamping_routine() {
    g_tick_times.push_back(platform::machine().clock().now_ns());
    outportb(0x20, 0x20);
}

void forgetful_routine() { ++g_ticks; } // never acknowledges

void program_pit(unsigned divisor) {
    outportb(0x43, 0x36);
    outportb(0x40, static_cast<std::uint8_t>(divisor & 0xFF));
    outportb(0x40, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
}

// The install and stop sequences of the link, step by step.
struct LinkLikeInstall {
    std::uint8_t nmi = 0;
    platform::interrupt_routine old = nullptr;

    void install(platform::interrupt_routine routine, unsigned divisor = 477) {
        program_pit(divisor);
        disable();
        nmi = inportb(0x21);
        outportb(0x21, nmi & 0xFC);
        old = getvect(8);
        setvect(8, routine);
        enable();
    }
    void stop() {
        disable();
        outportb(0x21, 0xFF);
        setvect(8, old);
        outportb(0x20, 0x20);
        program_pit(0);
        outportb(0x21, nmi);
        enable();
    }
};

void run_for(std::int64_t ns) {
    platform::Clock& c = platform::machine().clock();
    c.wait_until(c.now_ns() + ns);
}

class TimerInterrupt : public ::testing::Test {
protected:
    void SetUp() override {
        g_ticks = 0;
        g_tick_times.clear();
    }
    MachineScope scope;
};

TEST_F(TimerInterrupt, Divisor477TicksAt2501HzOverVirtualSeconds) {
    LinkLikeInstall link;
    link.install(counting_routine);
    run_for(10 * kSecond);
    // 10 s * 1193182 / 477 = 25014.3 edges after the load.
    EXPECT_EQ(g_ticks.load(), 25014);
    EXPECT_NEAR(scope->pit().rate_hz(), 2501.4, 0.05);
}

TEST_F(TimerInterrupt, TicksFallOnTheEdgesComputedFromTheLoadTime) {
    const std::int64_t loaded = platform::machine().clock().now_ns();
    LinkLikeInstall link;
    link.install(stamping_routine);
    run_for(kSecond);
    ASSERT_GE(g_tick_times.size(), 2500u);
    // Edge k at load + k * 477 / 1193182 s, without drift after 2500 ticks.
    for (std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{2500}}) {
        const double expected = static_cast<double>(loaded) + 1e9 * 477.0 * static_cast<double>(k) / 1193182.0;
        EXPECT_NEAR(static_cast<double>(g_tick_times[k - 1]), expected, 1.0) << "tick " << k;
    }
}

TEST_F(TimerInterrupt, StopRestoresMaskVectorAndStandardRate) {
    outportb(0x21, 0xB9);
    const platform::interrupt_routine bios = getvect(8);
    LinkLikeInstall link;
    link.install(counting_routine);
    EXPECT_EQ(scope->pic().mask(), 0xB8);
    EXPECT_EQ(scope->pit().divisor(), 477u);
    run_for(kSecond / 10);
    link.stop();
    EXPECT_EQ(scope->pic().mask(), 0xB9);
    EXPECT_EQ(getvect(8), bios);
    EXPECT_EQ(scope->pit().divisor(), 65536u);
    EXPECT_EQ(scope->pic().in_service(), 0);
}

TEST_F(TimerInterrupt, DivisorZeroMeans65536) {
    program_pit(477);
    program_pit(0);
    EXPECT_EQ(scope->pit().divisor(), 65536u);
    EXPECT_NEAR(scope->pit().rate_hz(), 18.2065, 0.001);
}

TEST_F(TimerInterrupt, BiosCountAdvancesAt18HzAndStopsWhileARoutineIsInstalled) {
    run_for(10 * kSecond);
    EXPECT_EQ(platform::bios_tick_count(), 182u); // 10 s * 18.2065 Hz

    LinkLikeInstall link;
    link.install(counting_routine);
    run_for(5 * kSecond);
    EXPECT_EQ(platform::bios_tick_count(), 182u);
    EXPECT_GT(g_ticks.load(), 0);

    link.stop();
    const long ticks_at_stop = g_ticks.load();
    run_for(kSecond);
    EXPECT_GE(platform::bios_tick_count(), 182u + 18u);
    EXPECT_EQ(g_ticks.load(), ticks_at_stop);
}

TEST_F(TimerInterrupt, DisabledInterruptsHoldOneTickUntilEnable) {
    LinkLikeInstall link;
    link.install(counting_routine);
    disable();
    run_for(10 * 1000000); // about 25 edges pass
    EXPECT_EQ(g_ticks.load(), 0);
    EXPECT_GT(scope->pic().merged_requests(), 0u);
    enable();
    EXPECT_EQ(g_ticks.load(), 1); // at most one request is held
}

TEST_F(TimerInterrupt, MaskedLineHoldsTheTickUntilUnmasked) {
    LinkLikeInstall link;
    link.install(counting_routine);
    outportb(0x21, inportb(0x21) | 0x01);
    run_for(10 * 1000000);
    EXPECT_EQ(g_ticks.load(), 0);
    outportb(0x21, inportb(0x21) & 0xFE);
    EXPECT_EQ(g_ticks.load(), 1);
}

TEST_F(TimerInterrupt, RoutineWithoutEndOfInterruptBlocksItsLine) {
    LinkLikeInstall link;
    link.install(forgetful_routine);
    run_for(10 * 1000000);
    EXPECT_EQ(g_ticks.load(), 1);
    const unsigned long eois = scope->pic().eoi_count();
    outportb(0x20, 0x20);
    EXPECT_EQ(scope->pic().eoi_count(), eois + 1);
    // The held request goes out as soon as the line is acknowledged.
    EXPECT_EQ(g_ticks.load(), 2);
}

TEST_F(TimerInterrupt, NoTickBetweenInstallAndEnable) {
    program_pit(477);
    disable();
    const std::uint8_t nmi = inportb(0x21);
    outportb(0x21, nmi & 0xFC);
    setvect(8, counting_routine);
    run_for(kSecond / 100);
    EXPECT_EQ(g_ticks.load(), 0);
    enable();
    EXPECT_EQ(g_ticks.load(), 1);
}

TEST_F(TimerInterrupt, EveryIdleMovesVirtualTimeForward) {
    platform::Clock& c = scope->clock();
    for (int i = 0; i < 5; ++i) {
        const std::int64_t before = c.now_ns();
        idle(platform::IdleReason::Busy);
        EXPECT_GT(c.now_ns(), before);
    }
}

TEST(VirtualClock, SameProgramGivesTheSameTickTimes) {
    std::vector<std::int64_t> runs[2];
    for (auto& r : runs) {
        MachineScope scope;
        g_tick_times.clear();
        LinkLikeInstall link;
        link.install(stamping_routine);
        for (int i = 0; i < 300; ++i) idle(platform::IdleReason::Busy);
        delay(7);
        link.stop();
        r = g_tick_times;
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_FALSE(runs[0].empty());
}

TEST(VirtualClock, DelayWaitsExactlyThatMuchMachineTime) {
    MachineScope scope;
    const std::int64_t before = scope->clock().now_ns();
    delay(500);
    EXPECT_EQ(scope->clock().now_ns() - before, 500 * 1000000LL);
}

TEST(Pit, CounterLatchReadsTheRemainingCount) {
    MachineScope scope;
    program_pit(1000);
    outportb(0x43, 0x00); // latch channel 0
    const int low = inportb(0x40);
    const int high = inportb(0x40);
    EXPECT_EQ(high * 256 + low, 1000); // no time has passed since the load
}

} // namespace
