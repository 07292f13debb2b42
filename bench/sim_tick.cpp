// Cost of one output tick as the simulated test set sees it: the link's 96
// register writes and one status read, against the same writes to a device
// that does nothing.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/machine.h"
#include "platform/ports.h"
#include "sim/relay.h"
#include "sim/test_set.h"

namespace {

class NullPort : public platform::PortDevice {
public:
    std::uint8_t last = 0;
    std::uint8_t read(std::uint16_t) override { return last; }
    void write(std::uint16_t, std::uint8_t v) override { last = v; }
};

// One tick of the whole-group link: switch byte, command byte, long strobe,
// twelve DA bytes in form A (3 + 2 + 19 + 72 = 96 writes), status read.
void tick(std::uint8_t command, const std::array<std::uint16_t, 6>& w)
{
    outportb(0x378, 0xC0);
    outportb(0x37A, 0x0C);
    outportb(0x37A, 0x0E);
    outportb(0x378, command);
    outportb(0x37A, 0x0E);
    for (int n = 0; n < 4; ++n) outportb(0x37A, 0x0E);
    for (int n = 0; n < 10; ++n) outportb(0x37A, 0x0F);
    for (int n = 0; n < 5; ++n) outportb(0x37A, 0x0E);
    for (std::uint16_t v : w) {
        for (std::uint8_t b : {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}) {
            outportb(0x378, b);
            outportb(0x37A, 0x0E);
            outportb(0x37A, 0x0A);
            outportb(0x37A, 0x0E);
            outportb(0x37A, 0x06);
            outportb(0x37A, 0x0E);
        }
    }
    benchmark::DoNotOptimize(inportb(0x379));
}

// Fifty ticks of a K1 fault waveform, as DA words.
std::array<std::array<std::uint16_t, 6>, 50> cycle()
{
    std::array<std::array<std::uint16_t, 6>, 50> t{};
    const double pi = 3.141592653589793;
    for (int n = 0; n < 50; ++n)
        for (int c = 0; c < 6; ++c) {
            double amp = c < 3 ? 0.4 : 0.2;
            double x = amp * std::sin(2 * pi * n / 50 - 2 * pi * (c % 3) / 3 - (c < 3 ? 0 : 1.3));
            t[n][c] = static_cast<std::uint16_t>(32768 + x * 32767);
        }
    return t;
}

void BM_Bare96Writes(benchmark::State& state)
{
    platform::MachineScope scope;
    NullPort port;
    platform::PortHandle h = scope->bus().claim(0x378, 0x37A, &port);
    const auto table = cycle();
    int n = 0;
    for (auto _ : state) {
        tick(0x8A, table[n]);
        n = (n + 1) % 50;
    }
}
BENCHMARK(BM_Bare96Writes);

void run_test_set(benchmark::State& state, bool with_relay)
{
    platform::MachineScope scope;
    double now = 0.0;
    sim::Relay relay;
    sim::TestSet ts(0x378, [&] { return now; });
    if (with_relay) ts.set_device(&relay);
    platform::PortHandle h = ts.attach(scope->bus());
    outportb(0x378, 0xE9);
    outportb(0x37A, 0x0F);
    outportb(0x37A, 0x0E);
    const auto table = cycle();
    int n = 0;
    for (auto _ : state) {
        now += 0.0004;
        tick(0x8A, table[n]);
        n = (n + 1) % 50;
    }
    if (ts.anomalies() != 0) state.SkipWithError(ts.last_anomaly().c_str());
}

void BM_TickIntoTestSet(benchmark::State& state) { run_test_set(state, false); }
BENCHMARK(BM_TickIntoTestSet);

void BM_TickIntoTestSetAndRelay(benchmark::State& state) { run_test_set(state, true); }
BENCHMARK(BM_TickIntoTestSetAndRelay);

} // namespace
