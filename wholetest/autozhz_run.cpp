// Start of the automatic zone test: for the phase pairs B-C, C-A and A-B,
// for zones I, II and III, three fault points each — 27 phase-to-phase
// faults played through the test set against the relay, each trip time
// judged, marked on the chart, written to the report and to the table.
#include <cmath>
#include <cstdint>
#include <string>

#include "link/run_integrity.h"
#include "link/run_state.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "platform/interrupts.h"
#include "synthesis/calc.h"
#include "toolkit/libs.h"
#include "toolkit/query.h"
#include "toolkit/uxhz.h"
#include "wholetest/auto_report.h"
#include "wholetest/autozhz.h"
#include "wholetest/diag.h"
#include "wholetest/result_table.h"
#include "wholetest/run_record.h"

namespace {

using namespace autotest;

// Ticks of the output interrupt per second.
constexpr double kTicksPerSecond = 2500;

// A waiting key is read; true when it was q or Q.
bool q_pressed() {
    if (bioskey(1) == 0) return false;
    const int c = bioskey(0) & 0xFF;
    return c == 'q' || c == 'Q';
}

// The progress statics: zone, phase, fault point, trip time, result.
constexpr short kStaticTop[zhzappauto::kStatics] = {84, 106, 128, 150, 172};

} // namespace

void reset_wait(double seconds) {
    const double ticks = std::trunc(seconds * kTicksPerSecond);
    // The count and its run-out flag are set together, with the output
    // routine held off.
    disable();
    seq::qdelay = ticks >= 1 ? static_cast<std::uint32_t>(ticks) : 0;
    seq::qdelay1 = 0;
    enable();
    if (!(ticks >= 1)) return;
    for (;;) {
        disable();
        const std::uint32_t left = seq::qdelay;
        const std::uint16_t ran_out = seq::qdelay1;
        enable();
        if (left <= 1 || ran_out != 0) return;
        if (platform::esc_key_taken()) return;
        idle();
    }
}

void zhzappauto::set_static(int k, const char* text) {
    static_cast<uxsttxt*>(stobjs[k])->SetDate(text);
}

void zhzappauto::show_progress_panel() const {
    shadow(315, 40, 610, 200, 5, 0);
    puthz16(_hzk16, 330, 52, 1, WHITE, GB("测试进程显示："));
    drawbox(320, 74, 603, 76, 1, 1);
    const char* const captions[kStatics] = {"测试区段：", "试验相别：", "故障地点(％)：", "动作时间(s)：", "测试情况："};
    for (int k = 0; k < kStatics; ++k) puthz16(_hzk16, 330, kStaticTop[k], 1, WHITE, GB(captions[k]));
}

void zhzappauto::draw_chart() const {
    mouse_hidden hide;
    plot->drawbase();
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtextxy(23, 250, "Trip time (sec.)");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(100, 425, "Fault Inductance:|x| and Phi(z)");
    // The relay's characteristic: zone times stepping up at the reaches.
    const zone_settings zs = zones_of(dzh);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    plot->putline(0, zs.t[0], zs.x[0], zs.t[0], YELLOW);
    plot->putline(zs.x[0], zs.t[0], zs.x[0], zs.t[1], YELLOW);
    plot->putline(zs.x[0], zs.t[1], zs.x[1], zs.t[1], YELLOW);
    plot->putline(zs.x[1], zs.t[1], zs.x[1], zs.t[2], YELLOW);
    plot->putline(zs.x[1], zs.t[2], zs.x[2], zs.t[2], YELLOW);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void zhzappauto::run_test() {
    // 1. The form's values.
    auto number = [this](int i) { return static_cast<uxdbl*>(inters[i])->GetData(); };
    paras.current = number(kCurrent);
    paras.angle = number(kAngle);
    paras.gu0 = number(kGu0);
    paras.nature = static_cast<std::int16_t>(static_cast<uxcheck*>(inters[kNature])->GetData());
    paras.reset = number(kReset);
    for (int k = 0; k < 3; ++k) paras.point[k] = number(kPoint1 + k);

    // The table and the report are this test's product: without either it
    // does not start.
    dbf::result_table table;
    std::string why;
    if (!table.load(dbf::kTableFile, &why)) {
        error_box((std::string(GB("数据表不能使用，不能测试：")) + why).c_str());
        return;
    }
    if (!report_.open()) {
        error_box((std::string(GB("测试报告不能建立，不能测试：")) + report_.error()).c_str());
        return;
    }
    const reports::test_time when = reports::read_test_time();

    // 2.-5. The screen of the test. The start button's focus mark goes
    // before the chart covers it (a mark is taken off by drawing it again).
    unmark(curobj);
    mb->msg(GB("正在测试,请稍候...Q(q)键退出！"), YELLOW);
    Hide_mouse();
    setfillstyle(SOLID_FILL, BLUE);
    bar(10, 210, 628, 435);
    drawbox(10, 210, 628, 435, 2, 0);
    show_progress_panel();
    for (int k = 0; k < kStatics; ++k)
        stobjs[k] = new uxsttxt(480, kStaticTop[k], 590, kStaticTop[k] + 20, "", YELLOW, LIGHTGRAY, 1);
    plot = new diag(60, 220, 456, 400, -1, 10, 0, 1.25);
    plot->setystep(0.25);
    plot->chgxrange();
    plot->chgyrange();
    draw_chart();
    drawbox(465, 212, 465, 433, 2, 0);
    puthz16(_hzk16, 480, 240, 1, WHITE, GB("测试后保存结果："));
    puthz16(_hzk16, 480, 310, 1, WHITE, GB("保存文件名："));
    for (int i = kCurrent; i <= kStart; ++i) inters[i]->Disable();
    inters[kKeep]->Reactive();
    inters[kName]->Reactive();
    Show_mouse();

    // 6.-8. Report head, point texts, what every run shares.
    report_.add(report_head(when, dzh, paras));
    // The points as plain doubles (paras is a packed record).
    const double percent[3] = {paras.point[0], paras.point[1], paras.point[2]};
    std::string points[3];
    for (int k = 0; k < 3; ++k) points[k] = point_text(percent[k]);
    wt::test_para& para = wt::calc::s1_para;
    para.ii1 = paras.current;
    para.ii0 = paras.current;
    para.gu0 = paras.gu0;
    para.bityj = paras.nature;
    para.bzh = 0;
    const zone_settings zs = zones_of(dzh);
    interrupted_ = false;
    runs_ = 0;
    // The line of the most disturbed run, for the message bar at the end.
    std::string disturbed_shown;
    std::int64_t disturbed_worst_ns = -1;
    bool stalled_out = false;
    {
        const run_record record;
        // 9. The runs.
        for (int p = 0; p < 3 && !interrupted_; ++p) {
            draw_chart();
            set_static(1, GB(phase_names[p]));
            for (int z = 0; z < 3 && !interrupted_; ++z) {
                set_static(0, GB(zone_names[z]));
                for (int k = 0; k < 3; ++k) {
                    set_static(2, points[k].c_str());
                    delay(1000);
                    const double x = fault_reactance(zs, z, k, percent);
                    para.fsort = 2;
                    para.fphas = static_cast<std::int16_t>(p + 1);  // the sound phase
                    para.x1 = x;
                    para.r1 = fault_resistance(x, paras.angle);
                    para.x0 = dzh[KX];
                    para.r0 = dzh[KR];
                    if (q_pressed()) {
                        mouse_hidden hide;
                        setfillstyle(SOLID_FILL, LIGHTGRAY);
                        bar(150, 456, 480, 478);
                        puthz16(_hzk16, 180, 456, 1, RED, GB("用户Q键中断测试！..."));
                        interrupted_ = true;
                        break;
                    }
                    rptflag = 1;
                    record.install();
                    seq::mode1 = 2;
                    interrupted_ = true;  // until the run's row is written
                    if (wt::calc::linput() != synthesis::LINPUT_OK) {
                        error_box(wt::calc::refusal_message().c_str());
                        break;
                    }
                    wt::calc::lbegin();
                    reset_wait(paras.reset);
                    wt::calc::lsent();
                    seq::pdta = seq::tdta;
                    const lpt::RunIntegrity integrity = lpt::last_run_integrity();
                    const std::string disturbed = lpt::disturbed_run_text(integrity);
                    if (!disturbed.empty() && integrity.worst_late_ns > disturbed_worst_ns) {
                        disturbed_worst_ns = integrity.worst_late_ns;
                        disturbed_shown = disturbed;
                    }
                    // A run stopped by a stall beyond the clock's bound has
                    // no valid time: no row, and the test ends here.
                    if (integrity.stopped_by_stall) {
                        report_.add(disturbed + "\n");
                        disturbed_shown = disturbed;
                        stalled_out = true;
                        break;
                    }

                    const double t = wt::calc::tt[p];
                    const run_row row{z, p, points[k], time_text(t), judge(zs, z, k, t)};
                    set_static(3, row.time.c_str());
                    plot->putdot(x, t, RED, 3);
                    report_.add(report_row(row));
                    // A run whose time base was disturbed says so under its row.
                    if (!disturbed.empty()) report_.add(disturbed + "\n");
                    set_static(4, GB(verdict_text(row.result)));
                    table.put(runs_, table_record(row));
                    ++runs_;
                    interrupted_ = false;
                }
            }
        }
    }

    // 10. The table and the report are closed.
    table.mark_end(runs_);
    std::string error;
    if (!table.save(&error)) error_box((std::string(GB("数据表无法写入：")) + error).c_str());
    report_.add(report_tail(interrupted_));
    report_.close();
    // A disturbed run is said where the test's end is shown (a Q keeps its
    // own message there).
    if (stalled_out || (!interrupted_ && !disturbed_shown.empty())) mb->msg(disturbed_shown.c_str(), RED);
    else if (!interrupted_) mb->msg(GB(kDoneText), YELLOW);
    inters[kRepeat]->Reactive();
}
