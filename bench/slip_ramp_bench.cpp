// The slip test: the foreground's work at each cycle start (the cycle's
// frequency, the timer divisor with its carry, the frequency on the form),
// and a whole 10-s ramp in virtual time against the simulated test set and
// relay (output routine, port writes, relay model, the foreground's cycles).
// Targets: the per-cycle work under 0.5 ms; the 10-s ramp under 0.2 s of
// wall time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "link/link_state.h"
#include "link/portgene.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "sim/relay.h"
#include "sim/test_set.h"
#include "sliptest/ramp_math.h"
#include "sliptest/ramp_run.h"
#include "sliptest/ramp_state.h"
#include "tests/sliptest/slip_cases.h"

namespace {

// A scratch working directory ("freq.arg") and a headless screen.
class BenchPlace {
public:
    BenchPlace() : old_(std::filesystem::current_path())
    {
        dir_ = std::filesystem::temp_directory_path() / ("faultline-slipbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
    }
    ~BenchPlace()
    {
        closegraph();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path old_, dir_;
};

void BM_SlipCycleForegroundWork(benchmark::State& state)
{
    platform::MachineScope scope;
    BenchPlace place;
    slip::ramp_drive d;
    d.s = slip::period_step(1.0f, 0);
    slip::datt = d.s;
    for (auto _ : state) {
        const slip::ramp_cycle c = slip::move_frequency(d);
        slip::show_frequency(c.vfrq);
        if (c.vfrq <= slip::kLowLimitHz) slip::datt = d.s;  // start the ramp again
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_SlipCycleForegroundWork)->Unit(benchmark::kMicrosecond);

// 57.735 V, 5 A falling at 0.5 Hz/s: 45 Hz after 10 s of ramp, where the
// test ends as not operated (the key of the panel comes from the script).
void BM_SlipRamp10sVirtual(benchmark::State& state)
{
    BenchPlace place;  // "freq.arg" is created once, as by a program's first test
    for (auto _ : state) {
        platform::MachineScope scope;
        sim::Relay relay;
        sim::TestSet ts(0x378);
        ts.set_full_scale({slip::kVoltFullScale, slip::kAmpFullScale});
        ts.set_device(&relay);
        platform::PortHandle h = ts.attach(scope->bus());
        scope->load_script_text("wait 15\nkey Enter\n");
        kr_in = 1;
        InitAll();
        if (slip::run_ramp(sliptest::falling(0.5f, 49.0f)) != slip::ramp_end::no_operation) state.SkipWithError("the ramp did not end at 45 Hz");
        if (ts.anomalies() != 0) state.SkipWithError(ts.last_anomaly().c_str());
        DeleAll();
    }
    state.counters["x_realtime"] = benchmark::Counter(10.5 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SlipRamp10sVirtual)->Unit(benchmark::kMillisecond);

} // namespace
