// A whole 10-s manual run in virtual time (sequencer, port writes, simulated
// test set and relay), and the program's own cost per tick against a bare
// loop of the same 96 port writes.
// Targets: the run at least 200 times faster than real time (10 s of output
// in under 50 ms); a tick at most 3 times the bare loop.
#include <benchmark/benchmark.h>
#include <vector>

#include "link/link_state.h"
#include "link/output_interrupt.h"
#include "link/run_state.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "sim/relay.h"
#include "sim/test_set.h"
#include "synthesis/calc.h"
#include "tests/link/closed_loop_rig.h"

namespace {

void BM_ClosedLoopManualRun10s(benchmark::State& state)
{
    for (auto _ : state) {
        linktest::ClosedLoopRig rig;
        wt::calc::s1_para = linktest::k1_transient();
        seq::mode1 = 0;
        wt::calc::linput();   // 10 s run
        seq::mode1 = 2;       // same breaker time, no files: the run itself is measured
        wt::calc::lbegin();
        wt::calc::lsent();
        if (rig.ts.anomalies() != 0) state.SkipWithError(rig.ts.last_anomaly().c_str());
    }
    state.counters["x_realtime"] = benchmark::Counter(
        10.5 * state.iterations(), benchmark::Counter::kIsRate);  // 0.5 s start + 10 s run per iteration
}
BENCHMARK(BM_ClosedLoopManualRun10s)->Unit(benchmark::kMillisecond);

class NullPort : public platform::PortDevice {
public:
    std::uint8_t last = 0;
    std::uint8_t read(std::uint16_t) override { return last; }
    void write(std::uint16_t, std::uint8_t v) override { last = v; }
};

void BM_Bare96PortWrites(benchmark::State& state)
{
    platform::MachineScope scope;
    NullPort port;
    platform::PortHandle h = scope->bus().claim(0x378, 0x37A, &port);
    std::uint8_t v = 0;
    for (auto _ : state) {
        for (int n = 0; n < 24; ++n) {
            outportb(0x378, v++);
            outportb(0x37A, 0x0E);
            outportb(0x37A, 0x0A);
            outportb(0x37A, 0x0E);
        }
        benchmark::DoNotOptimize(inportb(0x379));
    }
}
BENCHMARK(BM_Bare96PortWrites);

// The output routine's tick during a fault (sequencer, 96 writes, status
// read) into a null port, then into the simulated test set and relay.
void tick_cost(benchmark::State& state, bool simulated)
{
    platform::MachineScope scope;
    NullPort null_port;
    sim::Relay relay;
    sim::TestSet ts(0x378);
    ts.set_device(&relay);
    platform::PortHandle h = simulated ? ts.attach(scope->bus()) : scope->bus().claim(0x378, 0x37A, &null_port);
    wt::calc::s1_para = linktest::k1_transient();
    seq::mode1 = 0;
    wt::calc::linput_tables();
    seq::reset_run_state();
    seq::sampt = 25000;
    port1 = 0x378;
    port2 = 0x37A;
    port3 = 0x379;
    seq::tables = &wt::calc::tables;
    seq::play_healthy();
    if (simulated) {
        outportb(0x378, 0xE9);
        outportb(0x37A, 0x0F);
        outportb(0x37A, 0x0E);
    }
    _swon = 1;
    seq::bitadd = 1;
    seq::bitbeg = 0;
    seq::biten = 0;
    seq::begin = 1;
    for (auto _ : state) {
        wt::new_intf();
        if (seq::j >= 20000) seq::j = 0;
    }
    _swon = 0;
    seq::begin = 0;
}

void BM_OutputTickNullPort(benchmark::State& state) { tick_cost(state, false); }
BENCHMARK(BM_OutputTickNullPort);
void BM_OutputTickSimulatedTestSetAndRelay(benchmark::State& state) { tick_cost(state, true); }
BENCHMARK(BM_OutputTickSimulatedTestSetAndRelay);

} // namespace
