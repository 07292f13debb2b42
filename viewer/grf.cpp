// The waveform viewer: reading the two files, the key loop, and drawing a
// page. The record is never held whole: each page reads "m.dat" on from
// where the last one stopped (a full view or a window starts it again),
// 200 samples per channel at a time.
#include "viewer/grf.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/bios.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "platform/whole_file.h"
#include "toolkit/libs.h"
#include "toolkit/mouse.h"
#include "toolkit/query.h"
#include "toolkit/uxhz.h"
#include "viewer/gconsole.h"

namespace grf {
namespace {

// Keys of the loop (whole 16-bit BIOS codes).
constexpr int kEsc = 0x011B, kEnter = 0x1C0D, kPage = 0x342E, kF1 = 0x3B00;
constexpr int kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;

// The user's time is internal time less the two pre-fault cycles.
constexpr float kShown = 0.04f;

// Plot area and bands.
constexpr int kPlotL = 192, kPlotT = 70, kPlotR = 592, kPlotB = 376;
constexpr int kBandTop[6] = {85, 125, 165, 205, 245, 285};  // UA UB UC IA IB IC
constexpr int kContactTop[3] = {315, 335, 355};              // upper level; lower is +10

// Colours of phase A, B, C: before the first event (and after the
// reclose), and after a trip.
constexpr int kBase[3] = {YELLOW, BLUE, RED};
constexpr int kTripped[3] = {WHITE, BLACK, BLACK};

constexpr const char* kMdatLine = "波形文件 m.dat 第%ld行有误！";

mdat_reader reader;
float carry[6];          // the last record read: the start of a page that reads none first
long bad_line = 0;       // a malformed line met while drawing (0 = none)

float* const kChannel[6] = {ua, ub, uc, ia, ib, ic};

// A message naming a line of a waveform file (GB2312).
std::string line_text(const char* format, long line) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, line);
    return buf;
}

void clear_status() {
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(180, 400, 625, 420);
}

void status(const char* text) { puthz16(_hzk16, 180, 405, 5, RED, text); }

// The latest of phase k's events that lies before time tm: -1 none, 0 the
// first trip, 1 the reclose, 2 the second trip. An event that did not
// happen switches nothing.
int passed(int k, float tm) {
    int latest = -1;
    for (int e = 0; e < 3; ++e)
        if (operated[3 * k + e] && tm > trip[3 * k + e]) latest = e;
    return latest;
}

bool open_after_trip(int k, float tm) {
    const int e = passed(k, tm);
    return e == 0 || e == 2;
}

// A coordinate from a ratio, held far outside the screen when the zoom or
// the window make it huge (drawing then leaves it out).
int coordinate(double v) {
    if (!std::isfinite(v)) return 100000;
    if (v > 100000) return 100000;
    if (v < -100000) return -100000;
    return static_cast<int>(v);
}

int x_of(float tm) { return kPlotL + coordinate((tm - tbegin) * 400.0 / (tend - tbegin)); }

int y_of(int c, float v) {
    const float full = c < 3 ? maxu : maxi;
    // A channel that stayed at 0 the whole run has no scale: its trace is
    // the middle line.
    if (!(full > 0)) return kBandTop[c] + 15;
    return kBandTop[c] + coordinate((full - v) * 15.0 / full);
}

void grid(double scale) {
    // The labels of the page before go first: a shorter label would leave
    // the last digits of a longer one standing beside it.
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(kPlotL - 12, 390, 625, 400);
    setcolor(WHITE);
    for (int a = 0; a <= 400; a += 50) gprintf(a + 180, 390, "%4.2f", a / scale + tbegin - kShown);
    setcolor(CYAN);
    for (int a = 0; a <= 400; a += 50) line(a + kPlotL, kPlotT, a + kPlotL, kPlotB);
    for (int y = kPlotT; y <= kPlotB; y += 34) line(kPlotL, y, kPlotR, y);
    setcolor(WHITE);
    static const char* const names[9] = {"Ua", "Ub", "Uc", "Ia", "Ib", "Ic", "Ta", "Tb", "Tc"};
    for (int c = 0; c < 6; ++c) outtextxy(165, 100 + 40 * c, names[c]);
    for (int k = 0; k < 3; ++k) outtextxy(165, kContactTop[k], names[6 + k]);
    setcolor(DARKGRAY);
    for (int m = 1; m <= 9; ++m) rectangle(kPlotL - m, kPlotT - m, kPlotR + m, kPlotB + m);
    drawbox(180, 58, 604, 388, 1, 0);
}

void store(int i, const float rec[6]) {
    for (int c = 0; c < 6; ++c) kChannel[c][i] = rec[c];
}

// One step of every trace, from sample i-1 to sample i.
void draw_step(int i) {
    const int x0 = x_of(t[i - 1]), x1 = x_of(t[i]);
    for (int c = 0; c < 6; ++c) {
        const int y0 = y_of(c, kChannel[c][i - 1]), y1 = y_of(c, kChannel[c][i]);
        if (!(y0 > kPlotT && y1 >= kPlotT && y0 <= kPlotB && y1 <= kPlotB)) continue;
        const int k = c % 3;
        setcolor(open_after_trip(k, t[i]) ? kTripped[k] : kBase[k]);
        line(x0, y0, x1, y1);
        line(x0 + 1, y0, x1 + 1, y1);
    }
    setcolor(WHITE);
    for (int k = 0; k < 3; ++k) {
        const int lower = kContactTop[k] + 10;
        const int y = open_after_trip(k, t[i]) ? lower : kContactTop[k];
        line(x0, y, x1, y);
        for (int e = 0; e < 3; ++e)
            if (operated[3 * k + e] && std::fabs(t[i] - trip[3 * k + e]) < tstep)
                line(x1, kContactTop[k], x1, lower);
    }
}

// A message for a waveform file that cannot be shown: on the console as
// before, and in the error box, where the user looks.
void file_problem(const char* console, const std::string& box) {
    std::printf("%s\n", console);
    std::fflush(stdout);
    error_box(box.c_str());
}

bool open_files() {
    std::string text;
    const platform::ReadStatus st = platform::read_bounded_file("zzt.dat", kMaxZztBytes, text);
    if (st != platform::ReadStatus::Ok) {
        file_problem("Cann't open the file ZZT.DAT!", "Cann't open the file ZZT.DAT!");
        return false;
    }
    zzt_times times{};
    if (const int line = parse_zzt(text, times); line != 0) {
        file_problem("zzt.dat: not the times of a run",
                     line_text(GB("波形文件 zzt.dat 第%ld行有误！"), line));
        return false;
    }
    for (int k = 0; k < 9; ++k) {
        trip[k] = times.event[k] + kShown;
        operated[k] = times.event[k] != 0;
    }
    tstep = times.tstep;
    fp = platform::open_regular("m.dat", "r");
    if (fp) {
        std::fseek(fp, 0, SEEK_END);
        const long size = std::ftell(fp);
        std::rewind(fp);
        if (size < 0 || static_cast<unsigned long>(size) > kMaxMdatBytes) {
            std::fclose(fp);
            fp = nullptr;
        }
    }
    if (!fp) {
        file_problem("Cann't open the file M.DAT!", "Cann't open the file M.DAT!");
        return false;
    }
    reader.attach(fp);
    return true;
}

// The first pass: samples and extremes of the whole record.
bool first_pass() {
    tcount = 0;
    maxub = maxib = 0;
    minub = minib = 1.0e30f;
    float rec[6];
    read_result r;
    long samples = 0;
    while ((r = reader.next(rec)) == read_result::record) {
        if (++samples > kMaxSamples) {
            r = read_result::malformed;
            break;
        }
        store(1 + static_cast<int>((samples - 1) % 200), rec);
        for (int c = 0; c < 3; ++c) {
            maxub = std::fmax(maxub, rec[c]);
            minub = std::fmin(minub, rec[c]);
            maxib = std::fmax(maxib, rec[c + 3]);
            minib = std::fmin(minib, rec[c + 3]);
        }
    }
    if (r == read_result::malformed || samples == 0) {
        const long line = samples == 0 && r != read_result::malformed ? 1 : reader.line();
        file_problem("m.dat: not the waveforms of a run",
                     line_text(GB(kMdatLine), line));
        return false;
    }
    tcount = static_cast<short>(samples);
    maxu = std::fmax(std::fabs(minub), maxub);
    maxi = std::fmax(std::fabs(minib), maxib);
    tmax = tcount * tstep;
    maxu_buf = maxu;
    maxi_buf = maxi;
    return true;
}

void legend() {
    clear_status();
    static const char* const keys[6] = {"F1键  局部放大", "〉号      翻页", "↑↓键    纵放",
                                        "←→键    换页", "回车键    全程", "ＥＳＣ    退出"};
    for (int k = 0; k < 6; ++k) puthz16(_hzk16, 15, 50 + 40 * k, 1, WHITE, GB(keys[k]));
}

void restart_file() {
    reader.rewind();
    tcount = 0;
}

} // namespace

void full_view() {
    tbegin = 0;
    tend = tmax;
    restart_file();
    graph_display();
    timd = 0;
    flag = 0;
}

namespace {

void next_page() {
    tbegin = timd;
    if (tbegin >= tmax) {
        status(GB("页面结束"));
        return;
    }
    if (flag == 0) {
        restart_file();
        flag = 1;
    }
    tend = timd + tset;
    if (tmax - tend < 0.1f) tend = tmax;
    timd = tend;
    if (tend > tmax) tend = tmax;
    graph_display();
}

// Asks for a time until accept(time + 0.04) holds; an empty line keeps the
// number typed before.
float ask_time(const char* prompt, float& number, bool (*accept)(float)) {
    do {
        clear_status();
        status(prompt);
        setcolor(YELLOW);
        gscanfxy(380, 410, "%f", &number);
    } while (!accept(number + kShown));
    return number + kShown;
}

void choose_window() {
    static float number = 0;
    tbegin = ask_time(GB("起始时间:"), number, [](float v) { return v < tmax; });
    tend = ask_time(GB("终止时间:"), number, [](float v) { return tbegin < v && v < tmax; });
    restart_file();
    graph_display();
    timd = 0;
    flag = 0;
}

void show_zoom() {
    status(GB("放大倍数="));
    setcolor(YELLOW);
    gprintf(410, 410, " %f", maxu_buf / maxu);
}

void show_page_length() {
    status(GB("每页波形个数="));
    setcolor(YELLOW);
    gprintf(480, 410, " %d", static_cast<int>(tset / 0.02));
}

void key_loop() {
    int last = 0;
    for (;;) {
        const int key = bioskey(0);
        const bool known = key == kEsc || key == kEnter || key == kPage || key == kF1 || key == kUp ||
                           key == kDown || key == kLeft || key == kRight;
        if (!known) continue;
        if (key != last) clear_status();
        last = key;
        switch (key) {
        case kEsc:
            return;
        case kEnter:
            full_view();
            break;
        case kPage:
            next_page();
            break;
        case kF1:
            choose_window();
            break;
        case kUp:
            maxu = maxu * 3 / 4;
            maxi = maxi * 3 / 4;
            show_zoom();
            break;
        case kDown:
            maxu = std::fmin(maxu * 4 / 3, maxu_buf);
            maxi = std::fmin(maxi * 4 / 3, maxi_buf);
            show_zoom();
            break;
        case kLeft:
            tset = std::fmax(tset - 0.1f, 0.1f);
            show_page_length();
            break;
        case kRight:
            tset = std::fmin(tset + 0.1f, tmax - tbegin);
            show_page_length();
            break;
        }
        if (bad_line != 0) {
            clear_status();
            status(line_text(GB(kMdatLine), bad_line).c_str());
            bad_line = 0;
        }
    }
}

} // namespace

bool open_record() {
    if (!open_files()) return false;
    if (!first_pass()) {
        close_record();
        return false;
    }
    return true;
}

void close_record() {
    if (fp) std::fclose(fp);
    fp = nullptr;
    reader.attach(nullptr);
}

void graph_display() {
    mouse_hidden hide;
    setfillstyle(SOLID_FILL, LIGHTCYAN);
    bar(kPlotL, kPlotT, kPlotR, kPlotB);
    const double scale = tend != tbegin ? 400.0 / (tend - tbegin) : 0;
    grid(scale);

    // Up to the page start: samples read into slot 0.
    float rec[6];
    while (tcount * tstep <= tbegin) {
        const read_result r = reader.next(rec);
        if (r != read_result::record) {
            if (r == read_result::malformed) bad_line = reader.line();
            break;
        }
        for (int c = 0; c < 6; ++c) carry[c] = rec[c];
        ++tcount;
    }
    store(0, carry);
    t[0] = tbegin;
    --tcount;

    const long last = static_cast<long>(tend / tstep);
    int i = 1;
    for (;;) {
        const read_result r = reader.next(rec);
        if (r != read_result::record) {
            if (r == read_result::malformed) bad_line = reader.line();
            break;
        }
        for (int c = 0; c < 6; ++c) carry[c] = rec[c];
        store(i, rec);
        ++tcount;
        if (tcount > last) break;
        t[i] = t[i - 1] + tstep;
        draw_step(i);
        if (++i > 200) {
            t[0] = t[200];
            for (float* ch : kChannel) ch[0] = ch[200];
            i = 1;
        }
    }
}

} // namespace grf

void drawgrf() {
    using namespace grf;
    {
        mouse_hidden hide;
        // The blue comes from the fill. Palette entry 0 stays black: as the
        // background colour it would show the black traces of phases B and
        // C after a trip in blue, and phase B's trip would not show at all.
        setbkcolor(BLACK);
        setfillstyle(SOLID_FILL, BLUE);
        bar(0, 0, 639, 479);
        setfillstyle(SOLID_FILL, LIGHTGRAY);
        bar(150, 30, 628, 435);
        drawbox(3, 3, 634, 473, 3, 1);
        drawbox(0, 0, 637, 476, 3, 0);
        drawbox(150, 30, 628, 435, 3, 0);
        puthz16(_hzk16, 264, 200, 10, YELLOW, GB("正在读文件,请稍等候···"));
    }
    if (!open_record()) return;
    {
        mouse_hidden hide;
        legend();
        full_view();
    }
    key_loop();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(165, 57, 625, 420);
    bar(143, 440, 625, 470);
    close_record();
    ring_bell();
}
