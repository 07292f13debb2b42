// Replay of a COMTRADE record: loading and resampling a 15-channel FLOAT32
// record of 40 001 samples at 100 kHz (0.4 s) into the twelve channel stores
// (read and convert, libsoxr from 100 000 to 2800 per second for the twelve
// played channels, the 4.2 s window with the last cycle repeated, the store
// writes). Target: under 150 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/machine.h"
#include "replay/import/import.h"
#include "replay/record_file.h"
#include "replay/xmslib.h"
#include "replay_stores.h"
#include "tests/replay/comtrade_waves.h"

namespace {

// Three voltages and a residual, two current groups with residuals, and
// three channels the replay does not play.
importtest::wave_record fifteen_channels() {
    importtest::wave_record w;
    w.channels = {{"UA", "A", "kV", 220, 0.1, 'P'}, {"UB", "B", "kV", 220, 0.1, 'P'}, {"UC", "C", "kV", 220, 0.1, 'P'},
                  {"UN", "N", "kV", 220, 0.1, 'P'}, {"IA", "A", "A", 1200, 5, 'P'},    {"IB", "B", "A", 1200, 5, 'P'},
                  {"IC", "C", "A", 1200, 5, 'P'},   {"IN", "N", "A", 1200, 5, 'P'},    {"IA2", "A", "A", 1200, 5, 'P'},
                  {"IB2", "B", "A", 1200, 5, 'P'},  {"IC2", "C", "A", 1200, 5, 'P'},   {"IN2", "N", "A", 1200, 5, 'P'},
                  {"F", "", "Hz"},                  {"P", "", "MW"},                   {"Q", "", "Mvar"}};
    w.rates = {{100000.0, 40001}};
    w.f = [](std::size_t ch, double t) {
        const double amp = ch < 4 ? 180.0 : ch < 12 ? 2000.0 : 50.0;
        return amp * std::sin(2 * importtest::kPi * 50 * t - static_cast<double>(ch) * 2.1) +
               0.05 * amp * std::sin(2 * importtest::kPi * 2200 * t);
    };
    return w;
}

void BM_LoadComtradeRecord(benchmark::State& state) {
    ReplayStores rig;
    oXMS* const* stores = rig.stores;
    const std::string dir = "/tmp/faultline-bench-" + std::to_string(::getpid()) + "-comtrade";
    std::filesystem::create_directories(dir);
    const std::string path = importtest::write_wave(dir, "FAST", fifteen_channels());
    for (auto _ : state) {
        recordimport::imported im;
        std::string error;
        if (!recordimport::import_with_side_file(path, im, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        store_imported(im, stores);
        benchmark::DoNotOptimize(stores[11]->RDDbl(kStoreLastIndex));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadComtradeRecord)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
