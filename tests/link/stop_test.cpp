// A stop request during a run, in virtual time: the stop sequence reaches
// the port within one tick of the signal wherever the run is, no sample of a
// later stage goes out, and a second signal sends the whole stop sequence of
// the installed output from the handler.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/link_state.h"
#include "link/output_interrupt.h"
#include "link/portgene.h"
#include "link/run_state.h"
#include "link_fixture.h"
#include "platform/bios_tick.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/safe_stop.h"
#include "platform/vectors.h"
#include "scratch.h"
#include "tests/link/closed_loop_rig.h"
#include "tests/platform/port_log.h"

namespace {

// One period of the sample clock at divisor 477, ns.
constexpr std::int64_t kTickNs = 477LL * 1000000000LL / 1193182 + 1;

// ---- the child: a whole-group run that gets SIGTERM at a given time ------

int g_log = -1;
std::int64_t g_signal_at = 0;
bool g_raised = false;

std::int64_t now_ns() { return platform::machine().clock().now_ns(); }

void raise_when_due()
{
    if (g_raised || now_ns() < g_signal_at) return;
    g_raised = true;
    dprintf(g_log, "signal %lld\n", static_cast<long long>(now_ns()));
    std::raise(SIGTERM);
}

// Vector 8 before the output is installed: the BIOS tick, and the signal.
void bios_tick_that_signals()
{
    raise_when_due();
    platform::bios_timer_routine();
}

void log_end() { dprintf(g_log, "end %lld\n", static_cast<long long>(now_ns())); }

// In front of the test set: logs every command strobe after the signal.
class CommandTap : public platform::PortDevice {
public:
    explicit CommandTap(sim::TestSet& ts) : ts_(ts) {}
    std::uint8_t read(std::uint16_t port) override { return ts_.read(port); }
    void write(std::uint16_t port, std::uint8_t value) override
    {
        ts_.write(port, value);
        if (port == 0x378) data_ = value;
        if (port != 0x37A) return;
        if (g_raised && (control_ & 1) == 0 && (value & 1) != 0)
            dprintf(g_log, "command %lld %d\n", static_cast<long long>(now_ns()), data_);
        control_ = value;
    }

private:
    sim::TestSet& ts_;
    std::uint8_t data_ = 0;
    std::uint8_t control_ = 0x0E;
};

// faultline-run's course: linput, lbegin (500 ms settling, then pre-fault
// output), 1 s of pre-fault, lsent (the fault at the next cycle start).
[[noreturn]] void run_with_signal_at(double seconds, const std::string& log)
{
    ScratchCwd cwd("stop_run");
    g_log = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    g_signal_at = static_cast<std::int64_t>(seconds * 1e9);
    linktest::ClosedLoopRig rig;
    CommandTap tap(rig.ts);
    platform::PortHandle handle = rig.scope->bus().claim(0x378, 0x37A, &tap);
    rig.ts.set_sample_hook([](const sim::AnalogSample& s) {
        // Samples after the one that brought the signal; the zero code of
        // every channel is the stop sequence's own frame, not a sample.
        bool zero = true;
        for (double v : s.v) zero = zero && v == 0.0;
        if (g_raised && !zero)
            dprintf(g_log, "sample %lld %d\n", static_cast<long long>(now_ns()), int(seq::bitadd));
        raise_when_due();
    });
    platform::install_safe_stop_handlers();
    platform::add_safe_stop_hook(log_end);
    setvect(8, bios_tick_that_signals);
    kr_in = 1;
    wt::calc::s1_para = linktest::k1_transient();
    seq::mode1 = 0;
    wt::calc::linput();
    wt::calc::lbegin();
    delay(1000);
    wt::calc::lsent();
    dprintf(g_log, "finished\n");
    std::exit(0);
}

struct Event {
    std::string what;
    long long t;
    int value;
};

std::vector<Event> read_events(const std::string& path)
{
    std::ifstream in(path);
    std::vector<Event> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Event e{"", -1, -1};
        words >> e.what >> e.t >> e.value;
        out.push_back(e);
    }
    return out;
}

struct StopCase {
    const char* stage;
    double signal_at;      // seconds of machine time
    bool output_running;   // the stop sequence is due (the output was installed)
};

TEST(StopSignal, EndsTheRunWithinOneTickWhateverStageItIsIn)
{
    const StopCase cases[] = {
        {"settling before the output starts", 0.2, false},
        {"pre-fault output (faultline-run's prefault delay)", 0.8, true},
        {"fault output", 1.52, true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.stage);
        const std::string log = scratch_path("stop_events.log");
        EXPECT_EXIT(run_with_signal_at(c.signal_at, log), ::testing::ExitedWithCode(128 + SIGTERM), "");
        long long signal = -1, end = -1, stop = -1;
        for (const Event& e : read_events(log)) {
            if (e.what == "signal") signal = e.t;
            if (e.what == "end") end = e.t;
            if (e.what == "finished") ADD_FAILURE() << "the run went on to its end";
            if (e.what == "sample") ADD_FAILURE() << "a sample (table set " << e.value << ") " << e.t - signal
                                                  << " ns after the signal";
            if (e.what == "command" && e.value == 0xE9) ADD_FAILURE() << "the output started after the signal";
            if (e.what == "command" && e.value == 0x35 && stop < 0) stop = e.t;
        }
        ASSERT_GE(signal, 0);
        ASSERT_GE(end, 0);
        EXPECT_LE(end - signal, kTickNs) << "the program ended " << end - signal << " ns after the signal";
        if (c.output_running) {
            ASSERT_GE(stop, 0) << "no stop sequence";
            EXPECT_LE(stop - signal, kTickNs);
        } else {
            EXPECT_LT(stop, 0) << "a reset after the signal although no output was running";
        }
    }
}

// ---- a second signal: the handler sends the installed output's stop ------

struct Installed {
    const char* program;
    void (*install)();
    bool portgene;
};

void install_wholetest() { wt::in_f(1); }
void install_advsim() { adv::in_f(1); }
void install_portgene() { in_f(&wt::new_intf); }

TEST(StopSignal, SecondSignalSendsTheStopSequenceOfTheInstalledOutputFromTheHandler)
{
    const Installed cases[] = {
        {"wholetest", install_wholetest, false},
        {"advsim", install_advsim, false},
        {"replay and sliptest (PORTGENE)", install_portgene, true},
    };
    for (const Installed& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string log = scratch_path("second_signal.log");
        EXPECT_EXIT(
            {
                platform::MachineScope scope;
                porttest::PortLog port(log);
                platform::PortHandle h = scope->bus().claim(0x378, 0x37A, &port);
                port1 = 0x378;
                port3 = 0x379;
                port2 = 0x37A;
                kr_in = 1;
                platform::install_safe_stop_handlers();
                c.install();
                _swon = 1;
                enable();
                std::raise(SIGTERM);  // the foreground never comes to a wait
                std::raise(SIGTERM);
                std::exit(0);
            },
            ::testing::ExitedWithCode(128 + SIGTERM), "");
        std::vector<linktest::Write> from_signal;
        for (const porttest::LoggedWrite& w : porttest::read_port_log(log))
            if (w.from_signal) from_signal.push_back({w.port, w.value});
        EXPECT_EQ(from_signal, linktest::Expect().stop_sequence(c.portgene).w);
    }
}

} // namespace
