// The timer on its own: divisor 0, the counter latch, virtual time moving
// at every idle and delay. The link's install, tick and stop on these
// devices are tested with the link (tests/link/timer_interrupt_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>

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

void program_pit(unsigned divisor) {
    outportb(0x43, 0x36);
    outportb(0x40, static_cast<std::uint8_t>(divisor & 0xFF));
    outportb(0x40, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
}

class TimerInterrupt : public ::testing::Test {
protected:
    MachineScope scope;
};

TEST_F(TimerInterrupt, DivisorZeroMeans65536) {
    program_pit(477);
    program_pit(0);
    EXPECT_EQ(scope->pit().divisor(), 65536u);
    EXPECT_NEAR(scope->pit().rate_hz(), 18.2065, 0.001);
}

TEST_F(TimerInterrupt, EveryIdleMovesVirtualTimeForward) {
    platform::Clock& c = scope->clock();
    for (int i = 0; i < 5; ++i) {
        const std::int64_t before = c.now_ns();
        idle(platform::IdleReason::Busy);
        EXPECT_GT(c.now_ns(), before);
    }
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
