// The real-time clock's thread: pinned to the CPU that FAULTLINE_RT_CPU
// names, and one line on stderr per process naming what it could not get.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/config.h"
#include "platform/machine.h"
#include "platform/realtime_clock.h"

namespace {

// The clock thread's setup on a real-time machine pinned to `cpu`.
platform::RealtimeClock::ThreadSetup setup_with_cpu(int cpu)
{
    platform::Config c;
    c.clock = platform::Config::ClockKind::Realtime;
    c.rt_cpu = cpu;
    platform::MachineScope scope(c);
    auto* rt = dynamic_cast<platform::RealtimeClock*>(&scope->clock());
    return rt ? rt->thread_setup() : platform::RealtimeClock::ThreadSetup{};
}

int first_allowed_cpu()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) return c;
    return -1;
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(RealtimeClockThread, PinsItselfToTheCpuAskedFor)
{
    const int cpu = first_allowed_cpu();
    ASSERT_GE(cpu, 0);
    EXPECT_EQ(setup_with_cpu(cpu).cpu, cpu);
    EXPECT_EQ(setup_with_cpu(-1).cpu, -1) << "not pinned unless asked";
}

// A CPU this PC does not have: the clock runs unpinned and says so, once
// for the process however many machines start.
TEST(RealtimeClockThread, SaysOnceWhatItCouldNotGet)
{
    EXPECT_EXIT(
        {
            for (int i = 0; i < 2; ++i)
                if (setup_with_cpu(1000).cpu != -1) std::_Exit(10);
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::Truly([](const std::string& err) {
            return occurrences(err, "not pinned to CPU 1000") == 1 && occurrences(err, "faultline: real-time clock:") == 1;
        }));
}

} // namespace
