// Ten seconds of the sample clock (divisor 477) on the virtual clock, with
// a routine that writes 96 port bytes per tick to a claimed device, as the
// link's output routine does. Reports how much faster than real time it runs.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/ports.h"

namespace {

struct SinkDevice : platform::PortDevice {
    std::uint32_t sum = 0;
    std::uint8_t read(std::uint16_t) override { return 0x7F; }
    void write(std::uint16_t, std::uint8_t v) override { sum += v; }
};

void output_routine() {
    for (int i = 0; i < 32; ++i) {
        outportb(0x378, static_cast<std::uint8_t>(i));
        outportb(0x37A, 0x0F);
        outportb(0x37A, 0x0E);
    }
    outportb(0x20, 0x20);
}

void BM_VirtualClockTenSecondsAt477(benchmark::State& state) {
    constexpr double kSimulatedSeconds = 10.0;
    for (auto _ : state) {
        platform::MachineScope scope;
        SinkDevice sink;
        platform::PortHandle lpt = scope->bus().claim(0x378, 0x37A, &sink);
        outportb(0x43, 0x36);
        outportb(0x40, 477 & 0xFF);
        outportb(0x40, 477 >> 8);
        disable();
        outportb(0x21, inportb(0x21) & 0xFC);
        setvect(8, output_routine);
        enable();
        platform::Clock& c = scope->clock();
        c.wait_until(c.now_ns() + static_cast<std::int64_t>(kSimulatedSeconds * 1e9));
        benchmark::DoNotOptimize(sink.sum);
    }
    // Simulated seconds per real second: the speed-up over real time.
    state.counters["simulated_s_per_s"] =
        benchmark::Counter(kSimulatedSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VirtualClockTenSecondsAt477)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
