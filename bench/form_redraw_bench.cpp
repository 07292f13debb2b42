// Full-screen redraw of a typical form: 20 bevelled panels and boxes, 40
// Chinese labels from the real "hzk16" of the build's run directory.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/run_dir.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "toolkit/libs.h"
#include "toolkit/mouse.h"
#include "toolkit/uxhz.h"

namespace {

// draw_form draws 40 labels and takes these 16 in turn as i % 16.
const char* const kLabels[] = {
    "故障类型", "故障相别", "短路电流", "电抗 X", "电阻 R", "合闸角", "永久故障", "瞬时故障",
    "转换故障", "零序补偿", "开关时间", "开始测试", "返 回",   "帮 助",   "动作时间", "重合时间",
};

void draw_form(int font) {
    setfillstyle(SOLID_FILL, BLUE);
    // Fills the whole 640×480 screen, so each iteration redraws over the last one completely.
    bar(0, 0, 639, 479);
    shadow(10, 10, 629, 469, 4, 0);
    // The outer shadow plus these 19 boxes make the 20 panels. They sit in four columns and five
    // rows 80 px apart, the last row starting at y 360. Every third box is a shadowed panel and
    // the others are boxes whose style alternates with i % 2.
    for (int i = 0; i < 19; ++i) {
        const int col = i % 4, row = i / 4;
        const int x = 30 + col * 150, y = 40 + row * 80;
        if (i % 3 == 0)
            shadow(x, y, x + 130, y + 60, 3, 0);
        else
            drawbox(x, y, x + 130, y + 60, 2, i % 2);
    }
    // There are 10 rows 40 px apart, from y 45 to 405, and the colour alternates between white and
    // yellow.
    for (int i = 0; i < 40; ++i) {
        const int col = i % 4, row = i / 4;
        puthz16(font, 40 + col * 150, 45 + row * 40, 1, i % 2 ? WHITE : YELLOW, GB(kLabels[i % 16]));
    }
}

void BM_FormRedraw(benchmark::State& state) {
    platform::MachineScope machine;
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    const int font = openhzk(font_path().c_str());
    // Without the font there is nothing real to measure, so the benchmark is skipped.
    if (font < 0) {
        state.SkipWithError("hzk16 not found; build the hzk16 target or set FAULTLINE_HZK16");
        return;
    }
    mouse m;
    m.Reset_mouse();
    m.Show_mouse();
    for (auto _ : state) draw_form(font);
    closehzk(font);
    closegraph();
    Havemouse = 0;
}
BENCHMARK(BM_FormRedraw)->Unit(benchmark::kMillisecond);

} // namespace
