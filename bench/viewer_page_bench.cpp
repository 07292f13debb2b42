// The waveform viewer drawing a full page of a run's 1300-line "m.dat"
// (grid, six channels, three contact traces, read from the file again).
// Target: under 20 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "viewer/grf.h"

namespace {

// Writes 1300 rows of six columns, each line ending in CR LF, to m.dat in dir. The first three
// columns are sines, the fourth is 0 for the first 50 rows and then has amplitude 20, and the last
// two are 0. Each row is k*0.0008 s at 50 Hz, so one cycle spans 25 rows (50 * 0.0008 * 25 = 1).
// zzt.dat gets four fixed lines beside it.
void write_run(const std::filesystem::path& dir) {
    std::FILE* f = std::fopen((dir / "m.dat").c_str(), "w");
    for (int k = 0; k < 1300; ++k) {
        const double w = 2 * M_PI * 50 * k * 0.0008;
        const double i = k < 50 ? 0 : 20;
        std::fprintf(f, "%0e %0e %0e %0e %0e %0e\r\n", 81.7 * std::sin(w), 81.7 * std::sin(w - 2.0944),
                     81.7 * std::sin(w + 2.0944), i * std::sin(w - 1.2), 0.0, 0.0);
    }
    std::fclose(f);
    std::ofstream(dir / "zzt.dat") << "0.019800 0.885000 0.939800\r\n0.000000 0.885000 0.939800\r\n"
                                      "0.000000 0.885000 0.939800\r\n0.000800\r\n";
}

// The run is written into a temporary directory named after the process id, and that directory
// becomes the working directory, so grf::open_record finds the files by relative name. Afterwards
// the old directory is restored and the scratch one removed.
void BM_ViewerFullPage1300Lines(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("faultline-viewer-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    write_run(dir);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    {
        platform::MachineScope scope;
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        if (!grf::open_record()) state.SkipWithError("record refused");
        // The record is opened once, so each iteration times only the drawing of one page.
        for (auto _ : state) grf::full_view();
        grf::close_record();
        closegraph();
    }
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ViewerFullPage1300Lines)->Unit(benchmark::kMillisecond);

} // namespace
