// The stop paths of the stand-in PC: a stop is acted on within one tick
// inside any wait, a second signal and a signal that ends the process send
// the armed stop sequence from the handler, ignored signals stay ignored.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/pit8253.h"
#include "platform/ports.h"
#include "platform/safe_stop.h"
#include "platform/vectors.h"
#include "port_log.h"
#include "scratch.h"

namespace {

using porttest::LoggedWrite;
using porttest::PortLog;

// Ticks of the routine below; it raises SIGTERM at tick 100.
int g_ticks = 0;
void tick_that_raises_at_100() {
    if (++g_ticks == 100) std::raise(SIGTERM);
    outportb(0x20, 0x20);
}
void report_ticks() { std::fprintf(stderr, "stopped after %d ticks\n", g_ticks); }

// A stop that comes during a long delay() or wait_until() is acted on before
// the next tick, not when the wait ends.
TEST(StopWithinATick, LongWaitsEndAtTheTickTheStopCameIn) {
    for (bool use_delay : {true, false}) {
        EXPECT_EXIT(
            {
                platform::MachineScope scope;
                platform::install_safe_stop_handlers();
                platform::add_safe_stop_hook(report_ticks);
                outportb(0x43, 0x36);  // PIT channel 0 at divisor 477, about 2500 ticks a second
                outportb(0x40, 477 & 0xFF);
                outportb(0x40, 477 >> 8);
                setvect(8, tick_that_raises_at_100);
                if (use_delay) {
                    delay(10000);
                } else {
                    platform::Clock& c = scope->clock();
                    c.wait_until(c.now_ns() + 10'000'000'000);
                }
                std::fprintf(stderr, "wait ended\n");
                std::exit(0);
            },
            ::testing::ExitedWithCode(128 + SIGTERM), "stopped after 100 ticks")
            << (use_delay ? "delay" : "wait_until");
    }
}

const platform::PortWrite kStop[] = {{0x378, 0x35}, {0x37A, 0x0E}, {0x37A, 0x0F}};

// The machine of a child: a port log on LPT1 and a stop sequence armed.
struct ArmedPort {
    explicit ArmedPort(const std::string& path) : log(path) {
        handle = scope->bus().claim(0x378, 0x37A, &log);
        platform::install_safe_stop_handlers();
        platform::arm_signal_stop(kStop, 3);
    }
    platform::MachineScope scope;
    PortLog log;
    platform::PortHandle handle;
};

std::vector<LoggedWrite> from_signal(const std::vector<platform::PortWrite>& w) {
    std::vector<LoggedWrite> out;
    for (const auto& x : w) out.push_back({true, x.port, x.value});
    return out;
}

PortLog* g_log = nullptr;
void hook_marks_the_log() { g_log->mark(0xAA); }

// A foreground that never comes to a wait: the second signal sends the armed
// stop from the handler and exits; the hooks, which may lock and allocate,
// do not run.
TEST(SignalStop, SecondSignalSendsTheArmedStopFromTheHandlerAndExits) {
    const std::string path = scratch_path("second_signal.log");
    EXPECT_EXIT(
        {
            ArmedPort m(path);
            g_log = &m.log;
            platform::add_safe_stop_hook(hook_marks_the_log);
            std::raise(SIGTERM);
            std::raise(SIGINT);
            std::exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGINT), "");
    EXPECT_EQ(porttest::read_port_log(path), from_signal({std::begin(kStop), std::end(kStop)}));
}

// After the handler's stop nothing else reaches a port, whoever writes.
TEST(SignalStop, OrdinaryWritesAreDroppedOnceTheSignalStopHasSealedTheBus) {
    const std::string path = scratch_path("sealed.log");
    EXPECT_EXIT(
        {
            ArmedPort m(path);
            outportb(0x378, 0x11);
            platform::signal_stop_now();
            outportb(0x378, 0x22);
            outportb(0x37A, 0x0F);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::vector<LoggedWrite> expected{{false, 0x378, 0x11}};
    for (const LoggedWrite& w : from_signal({std::begin(kStop), std::end(kStop)})) expected.push_back(w);
    EXPECT_EQ(porttest::read_port_log(path), expected);
}

// abort(), a crash, a broken pipe: the output is stopped, then the signal
// ends the process as it would have.
TEST(SignalStop, SignalThatEndsTheProcessStopsTheOutputFirst) {
    const std::string path = scratch_path("abort.log");
    EXPECT_EXIT(
        {
            ArmedPort m(path);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(porttest::read_port_log(path), from_signal({std::begin(kStop), std::end(kStop)}));
}

TEST(SignalStop, NothingIsSentWhenNoOutputIsArmed) {
    const std::string path = scratch_path("disarmed.log");
    EXPECT_EXIT(
        {
            ArmedPort m(path);
            platform::disarm_signal_stop();
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_TRUE(porttest::read_port_log(path).empty());
}

// A program started with SIGHUP ignored (nohup) keeps ignoring it. The child
// runs in a fresh process, so no earlier test has installed the handlers.
TEST(SignalStop, SignalIgnoredAtStartStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            platform::MachineScope scope;
            platform::install_safe_stop_handlers();
            std::raise(SIGHUP);
            for (int i = 0; i < 10; ++i) idle(platform::IdleReason::Busy);
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

} // namespace
