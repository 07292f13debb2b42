// The automatic zone test's 27 runs in the virtual clock, against the
// simulated test set and relay, with the screen drawn headless (the real
// "hzk16") and the report and table written: reset time 1 s, so about
// 27 × 7.5 s of test-set time (1 s pause, 0.5 s after the reset, the reset
// wait, a 5 s run). Target: the whole test in under 3 s of wall time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/run_dir.h"
#include "platform/clock.h"
#include "platform/graphics/graphics.h"
#include "tests/link/closed_loop_rig.h"
#include "toolkit/mouse.h"
#include "toolkit/uxhz.h"
#include "wholetest/autozhz.h"

namespace {

void BM_AutomaticTest27Runs(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("faultline-auto-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    double test_set_seconds = 0;
    {
        linktest::ClosedLoopRig rig;
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        _hzk16 = openhzk(font_path().c_str());
        mouse m;
        m.Reset_mouse();
        const sim::RelaySettings relay;
        for (auto _ : state) {
            zhzappauto app;
            const double dzh[autotest::kSettings] = {1, relay.xx[0], relay.tx[0], relay.xd[0], relay.td[0],
                                                     relay.xx[1], relay.tx[1], relay.xd[1], relay.td[1],
                                                     relay.xx[2], relay.tx[2], relay.tch, relay.kx, relay.kr, 0};
            std::copy(std::begin(dzh), std::end(dzh), app.dzh);
            app.paras = {5, 80, 0, 0, 1, {50, 90, 110}};
            app.Init();
            app.Show();
            const double start = clock_seconds();
            app.run_test();
            test_set_seconds += clock_seconds() - start;
            if (app.runs_done() != 27) state.SkipWithError("the test did not make 27 runs");
            app.settle_report();
        }
        if (_hzk16 >= 0) closehzk(_hzk16);
        closegraph();
    }
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    state.counters["test_set_s"] = benchmark::Counter(test_set_seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AutomaticTest27Runs)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
