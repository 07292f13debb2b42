// Replay: loading a whole record file into the twelve channel stores (read,
// decode, Akima from 800 to 2800 samples per second: 12 x 11760 samples)
// and preparing one output block (predata: six block reads, 300 codes).
// Targets: under 20 ms per record, under 0.2 ms per block.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "link/portgene.h"
#include "platform/machine.h"
#include "platform/whole_file.h"
#include "record_writer.h"
#include "replay/record_file.h"
#include "replay/uxglqapp.h"
#include "replay/xmslib.h"
#include "replay_stores.h"
#include "sample_event.h"

namespace {

std::vector<std::uint8_t> sample_record() {
    return recordtool::encode_record(recordtool::sample_event_header(), recordtool::sample_event());
}

void BM_LoadRecordFile(benchmark::State& state) {
    ReplayStores rig;
    oXMS* const* stores = rig.stores;
    const std::string path = "/tmp/faultline-bench-" + std::to_string(::getpid()) + "-F001";
    const std::vector<std::uint8_t> rec = sample_record();
    platform::write_whole_file(path, rec.data(), rec.size());
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        if (!read_record_file(path.c_str(), bytes)) {
            state.SkipWithError("cannot read the record");
            break;
        }
        record_info info;
        load_record(bytes.data(), stores, info);
        benchmark::DoNotOptimize(stores[11]->RDDbl(kStoreLastIndex));
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadRecordFile)->Unit(benchmark::kMillisecond);

void BM_PredataOneBlock(benchmark::State& state) {
    platform::MachineScope scope;
    InitAll();
    {
        glqapp app;
        app.SetUp();
        const std::vector<std::uint8_t> rec = sample_record();
        record_info info;
        load_record(rec.data(), app.stores, info);
        int block = 0;
        for (auto _ : state) {
            _tsec = static_cast<std::int16_t>(block);
            app.predata(0, static_cast<int>(state.range(0)));
            block = (block + 1) % 209;
            benchmark::DoNotOptimize(_dua0[0] + _dua1[0]);
        }
    }
    DeleAll();
}
BENCHMARK(BM_PredataOneBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
