// The timer, interrupt controller and vector table under the link's own
// install and stop (in_f, edac): a test routine handed to the link as the
// replay and slip-test programs hand theirs, ticking, stopped and restored.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "link/output_interrupt.h"
#include "link/portgene.h"
#include "link/wire.h"
#include "link_fixture.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/pic8259.h"
#include "platform/pit8253.h"

namespace {

using linktest::LinkFixture;

// Nanoseconds per second, the unit the platform clock's now_ns and wait_until work in.
constexpr std::int64_t kSecond = 1000000000;

// Bumped once per routine entry; the fixture constructor zeroes it so each test counts from
// nothing.
std::atomic<long> g_ticks{0};
// Clock time at each entry of stamping_routine, in delivery order, so entry k-1 belongs to edge k.
std::vector<std::int64_t> g_tick_times;

void counting_routine()
{
    ++g_ticks;
    // Nonspecific end of interrupt to the PIC command port; without it the line stays in service
    // and no later tick is delivered, as the forgetful_routine test shows.
    outportb(0x20, 0x20);
}

void stamping_routine()
{
    g_tick_times.push_back(platform::machine().clock().now_ns());
    outportb(0x20, 0x20);
}

void forgetful_routine() { ++g_ticks; } // never acknowledges

// The link's start of a routine at a divisor: clock, in_f, output on,
// interrupts enabled.
void link_start(platform::interrupt_routine routine, unsigned divisor = 477)
{
    // Order matters: the clock is loaded first, then the vector is installed, the output is
    // switched on, and interrupts are enabled last, because in_f returns with interrupts disabled.
    SendTHL(divisor);
    in_f(routine);
    _swon = 1;
    swon_time = 0;
    enable();
}

void run_for(std::int64_t ns)
{
    platform::Clock& c = platform::machine().clock();
    // Ticks can only arrive while the clock is advanced; this moves it ns past the current time.
    c.wait_until(c.now_ns() + ns);
}

class LinkTimer : public LinkFixture {
protected:
    // The tick globals outlive each test, so they are reset here before every test.
    LinkTimer()
    {
        g_ticks = 0;
        g_tick_times.clear();
    }
    ~LinkTimer() override
    {
        // Stops a link a test left installed, so the next test starts with the vector, mask and
        // divisor as they were before.
        if (lpt::installed()) edac();
    }
};

TEST_F(LinkTimer, Divisor477TicksAt2501HzOverVirtualSeconds)
{
    link_start(counting_routine);
    run_for(10 * kSecond);
    // 10 s * 1193182 / 477 = 25014.3 edges after the load.
    EXPECT_EQ(g_ticks.load(), 25014);
    // 1193182 / 477 is about 2501.43 Hz.
    EXPECT_NEAR(scope_->pit().rate_hz(), 2501.4, 0.05);
}

TEST_F(LinkTimer, TicksFallOnTheEdgesComputedFromTheLoadTime)
{
    // Read before link_start; the expected edges are counted from this time, so the test assumes
    // starting takes no clock time.
    const std::int64_t loaded = platform::machine().clock().now_ns();
    link_start(stamping_routine);
    run_for(kSecond);
    ASSERT_GE(g_tick_times.size(), 2500u);
    // Edge k at load + k * 477 / 1193182 s, without drift after 2500 ticks.
    for (std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{2500}}) {
        // Edge 1 falls 477e9 / 1193182, about 399,771 ns, after the load; edge 2500 falls about
        // 999,428,500 ns after it, inside the one second run.
        const double expected = static_cast<double>(loaded) + 1e9 * 477.0 * static_cast<double>(k) / 1193182.0;
        EXPECT_NEAR(static_cast<double>(g_tick_times[k - 1]), expected, 1.0) << "tick " << k;
    }
}

TEST_F(LinkTimer, StopRestoresMaskVectorAndStandardRate)
{
    // Bit 0 starts set, so the link's unmasking of IRQ0 shows as 0xB8 and the restore can be
    // checked against 0xB9.
    outportb(0x21, 0xB9);
    // Vector 8 is IRQ0 on the PC, taken before the link replaces it.
    const platform::interrupt_routine bios = getvect(8);
    link_start(counting_routine);
    EXPECT_EQ(scope_->pic().mask(), 0xB8) << "IRQ0 and IRQ1 enabled, the others as they were";
    EXPECT_EQ(scope_->pit().divisor(), 477u);
    run_for(kSecond / 10);
    edac();
    EXPECT_EQ(scope_->pic().mask(), 0xB9);
    EXPECT_EQ(getvect(8), bios);
    // 65536, a loaded zero, is the standard rate: 1193182 / 65536 is about 18.2 Hz.
    EXPECT_EQ(scope_->pit().divisor(), 65536u);
    EXPECT_EQ(scope_->pic().in_service(), 0);
    EXPECT_EQ(_swon, 0);
}

TEST_F(LinkTimer, BiosCountAdvancesAt18HzAndStopsWhileARoutineIsInstalled)
{
    run_for(10 * kSecond);
    // Before any install, 10 s at 18.2065 Hz is 182.065, so 182 BIOS ticks.
    EXPECT_EQ(platform::bios_tick_count(), 182u); // 10 s * 18.2065 Hz

    link_start(counting_routine);
    run_for(5 * kSecond);
    // While the link's routine holds vector 8, the BIOS count does not move.
    EXPECT_EQ(platform::bios_tick_count(), 182u);
    EXPECT_GT(g_ticks.load(), 0);

    edac();
    const long ticks_at_stop = g_ticks.load();
    run_for(kSecond);
    // After the stop, one more second adds at least 18 BIOS ticks while the link's count stays
    // put.
    EXPECT_GE(platform::bios_tick_count(), 182u + 18u);
    EXPECT_EQ(g_ticks.load(), ticks_at_stop);
}

TEST_F(LinkTimer, NoTickBetweenInstallAndEnable)
{
    SendTHL(477);
    in_f(counting_routine);
    run_for(kSecond / 100);
    EXPECT_EQ(g_ticks.load(), 0) << "in_f returns with interrupts disabled";
    enable();
    // Many edges passed during the wait, but the PIC holds only one request, so exactly one tick
    // arrives on enable.
    EXPECT_EQ(g_ticks.load(), 1) << "the one request held meanwhile";
}

TEST_F(LinkTimer, DisabledInterruptsHoldOneTickUntilEnable)
{
    link_start(counting_routine);
    disable();
    // At 2501 Hz, 10 ms holds about 25 edges; merged_requests counts the ones folded into the
    // single held request.
    run_for(10 * 1000000); // about 25 edges pass
    EXPECT_EQ(g_ticks.load(), 0);
    EXPECT_GT(scope_->pic().merged_requests(), 0u);
    enable();
    EXPECT_EQ(g_ticks.load(), 1); // at most one request is held
}

TEST_F(LinkTimer, MaskedLineHoldsTheTickUntilUnmasked)
{
    link_start(counting_routine);
    // Sets bit 0 of the mask register, masking IRQ0; clearing it delivers the held request during
    // that write.
    outportb(0x21, inportb(0x21) | 0x01);
    run_for(10 * 1000000);
    EXPECT_EQ(g_ticks.load(), 0);
    outportb(0x21, inportb(0x21) & 0xFE);
    EXPECT_EQ(g_ticks.load(), 1);
}

TEST_F(LinkTimer, RoutineWithoutEndOfInterruptBlocksItsLine)
{
    link_start(forgetful_routine);
    run_for(10 * 1000000);
    // The first edge is delivered but never acknowledged, so the line stays in service and the
    // other edges of the 10 ms wait stay pending.
    EXPECT_EQ(g_ticks.load(), 1);
    const unsigned long eois = scope_->pic().eoi_count();
    outportb(0x20, 0x20);
    EXPECT_EQ(scope_->pic().eoi_count(), eois + 1);
    // The held request goes out as soon as the line is acknowledged.
    EXPECT_EQ(g_ticks.load(), 2);
}

TEST(LinkVirtualClock, SameProgramGivesTheSameTickTimes)
{
    std::vector<std::int64_t> runs[2];
    for (auto& r : runs) {
        // Each run gets a fresh machine and virtual clock, so both runs start from the same state.
        platform::MachineScope scope;
        g_tick_times.clear();
        link_start(stamping_routine);
        // Busy idles and delay(7) advance the virtual clock; the same sequence must give the same
        // stamps.
        for (int i = 0; i < 300; ++i) idle(platform::IdleReason::Busy);
        delay(7);
        edac();
        r = g_tick_times;
    }
    EXPECT_EQ(runs[0], runs[1]);
    // A non-empty run keeps the equality from passing on two empty lists.
    EXPECT_FALSE(runs[0].empty());
}

} // namespace
