// Opening and closing a question box over a full screen, and a drop-down
// list of four items: each must take well under 2 ms. Also one idle pass of
// an event loop, which must draw nothing.
#include <benchmark/benchmark.h>

#include "platform/bios.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/surface.h"
#include "platform/machine.h"
#include "toolkit/objects.h"
#include "toolkit/query.h"

namespace {

constexpr std::uint16_t kEnter = 0x1C0D, kEsc = 0x011B;

struct Screen {
    platform::MachineScope machine;
    Screen() {
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) putpixel(x, y, (x / 3 + y / 5) & 15);
        mouse m;
        m.Reset_mouse();
    }
    ~Screen() { closegraph(); }
};

void BM_MsgOpenAndClose(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        platform::push_key(kEnter);
        benchmark::DoNotOptimize(_msg("title", "question", "(Y)yes", "(N)no"));
    }
}
BENCHMARK(BM_MsgOpenAndClose)->Unit(benchmark::kMicrosecond);

void BM_DropDownFourItems(benchmark::State& state) {
    Screen s;
    uxhottxt list(100, 100, 240, 120, YELLOW, 1, 4, "K3", "K2", "K1", "K20");
    for (auto _ : state) {
        platform::push_key(kEsc);
        benchmark::DoNotOptimize(list.Click());
    }
}
BENCHMARK(BM_DropDownFourItems)->Unit(benchmark::kMicrosecond);

// One pass of an event loop with no input: a screen whose Deal never runs,
// ended by Esc after `passes` idle passes. Reports the pixels changed per
// pass (must be 0).
class IdleApp : public uxapp {
public:
    IdleApp() : uxapp(1, 0, nullptr) {}
    void Init() override {
        frm = new frame(0, 0, 639, 446, "idle");
        inters[0] = new button(100, 100, 200, 125, "b", 1, BLUE);
        curobj = 0;
    }
    int Deal() override { return 0; }
};

void BM_IdleLoopPassDrawsNothing(benchmark::State& state) {
    Screen s;
    IdleApp app;
    app.Init();
    app.frm->Show();
    app.Show();
    std::uint64_t drawn = 0;
    for (auto _ : state) {
        std::uint64_t before = graphics::surface().version();
        // A wait lets the loop make idle passes before Esc arrives.
        s.machine->load_script_text("wait 0.05\nkey Esc\n");
        app.GetMouse();
        drawn += graphics::surface().version() - before;
    }
    state.counters["draws"] = static_cast<double>(drawn);
}
BENCHMARK(BM_IdleLoopPassDrawsNothing)->Unit(benchmark::kMicrosecond);

} // namespace
