// From the Start button of the manual XR form to the first pre-fault sample
// the simulated test set receives: the form read into the test parameter
// block, the run report, the fault tables (linput) and the start of the
// output (lbegin). Target: under 5 ms of computation. The clock is the
// virtual one, so the 500 ms the test set is given after its reset cost
// nothing and the time measured is computation only.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "link/link_state.h"
#include "platform/graphics/graphics.h"
#include "tests/link/closed_loop_rig.h"
#include "tests/wholetest/form_values.h"
#include "toolkit/mouse.h"
#include "wholetest/zhz_form.h"
#include "wholetest/zhz_prev.h"

namespace {

using clk = std::chrono::steady_clock;

void BM_StartToFirstPrefaultSample(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("faultline-start-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ofstream("kr_mode.in") << "kr_in=1\n";
    {
        linktest::ClosedLoopRig rig;
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        mouse m;
        m.Reset_mouse();
        const form_values v = formtest::k1_b(false);
        auto form = std::make_unique<zhzappxr>();
        encode_prev(form->prev, v, *form->profile().layout);
        form->Init();
        form->Show();

        clk::time_point first{};
        rig.ts.set_sample_hook([&](const sim::AnalogSample&) {
            if (first == clk::time_point{}) first = clk::now();
        });
        for (auto _ : state) {
            // The pre-fault output plays while the form waits for the key;
            // Esc then starts the fault and ends the run at once.
            rig.scope->load_script_text("wait 0.01\nkey Esc\nkey Esc\nkey Space\nkey n\nkey n\n");
            first = {};
            form->curobj = 15;
            const auto start = clk::now();
            form->Deal();
            if (first == clk::time_point{}) {
                state.SkipWithError("no sample reached the test set");
                break;
            }
            state.SetIterationTime(std::chrono::duration<double>(first - start).count());
        }
        closegraph();
    }
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToFirstPrefaultSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
