/*
 * Runs the slip test screen. huacha() loads the remembered parameters from prev_hua, builds and
 * shows the form, runs its event loop, and saves the parameters afterwards. Show() fills the
 * fields from _paras, and Deal() handles each event. start_test() copies the fields back into
 * _paras and runs the ramp; on a trip, show_result() displays the time, stops the output and
 * writes a report. The start frequency field's range follows the direction box through
 * set_start_range().
 */
#include "sliptest/huacha.h"

#include "link/portgene.h"
#include "link/run_integrity.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "sliptest/ramp_run.h"
#include "sliptest/ramp_state.h"
#include "sliptest/slip_report.h"
#include "toolkit/form_texts.h"
#include "toolkit/getline.h"
#include "toolkit/libs.h"
#include "toolkit/uxhz.h"

huachaapp* huacha_app = nullptr;

namespace {

constexpr const char* kPrevFile = "prev_hua";
constexpr int kStart = 111;

// Control indices.
enum { kBack, kVolts, kDirection, kRate, kAmps, kBounce, kStartFreq, kStartButton, kControls };

// These casts hold only for indices whose control Init creates as that type: the five uxdbl fields
// and the check box.
uxdbl* field(uxapp& a, int i) { return static_cast<uxdbl*>(a.inters[i]); }
uxcheck* direction_box(uxapp& a) { return static_cast<uxcheck*>(a.inters[kDirection]); }

// The result of a confirmed trip: the text on the form (with the line of a
// disturbed output), the output stopped, then the relay type and the
// report file asked for and the report written.
void show_result(const frqpara& p)
{
    // The operate time is read before the output is stopped, and the same value is used for both
    // the form and the report.
    const float operate_time = slip::time_end;
    {
        mouse_hidden hide;
        setfillstyle(SOLID_FILL, LIGHTGRAY);
        bar(300, 320, 580, 400);
    }
    gprintf(300, 360, "%s", slip::result_text(p.datfrq, operate_time).c_str());
    slip::stop_output();
    slip::show_disturbed_run();
    const std::string disturbed = lpt::disturbed_run_text(lpt::last_run_integrity());

    char relay_type[30];
    // Cancelling the relay type prompt or the file choice ends without a report; the output has
    // already been stopped by then.
    if (!getline(150, 120, GB("请输入继电器型号："), relay_type, 1)) return;
    auto report = PutWholeFile(200, 150, 0);
    if (!report) return;
    dosdate_t date;
    dostime_t time;
    getdate_dos(&date);
    gettime_dos(&time);
    const std::string text = slip::report_text(p, operate_time, relay_type, date, time, disturbed);
    std::fputs(text.c_str(), report->get());
    // The report is committed only after the whole text has been written.
    CommitWholeFile(*report);
}

} // namespace

huachaapp::huachaapp() : uxapp(29, 0, "[huacha]"), mb(nullptr), _paras{}, sign(0), changeitem(0) {}

huachaapp::~huachaapp() { delete mb; }

void huachaapp::readprev(const char* path) { _paras = slip::read_frqpara(path); }

void huachaapp::saveprev(const char* path) { slip::write_frqpara(path, _paras); }

void huachaapp::Init()
{
    // Controls must be created in the order of the index enum; objnums is the enum's count, 8.
    objnums = kControls;
    frm = new frame(0, 0, 639, 446, GB("滑差试验"));
    mb = new msgbar(0, 449, 639, 479, 2);
    inters[kBack] = new button(5, 454, 90, 476, GB(form_text::back), UX_END, BLUE);
    inters[kBack]->Setmsg(GB(form_text::back_note));
    inters[kVolts] = new uxdbl(210, 60, 280, 78, YELLOW, 0, 75, 3, 3);
    inters[kVolts]->Setmsg(GB("参数值范围为(0~75Ｖ)"));
    inters[kDirection] = new uxcheck(210, 80, 280, 98, BROWN, CYAN, GB("正向增加"), GB("反向减少"));
    inters[kRate] = new uxdbl(210, 100, 280, 118, YELLOW, 0, 15, 3, 3);
    inters[kRate]->Setmsg(GB("参数值范围为(0~15Hz/S)"));
    inters[kAmps] = new uxdbl(210, 120, 280, 138, YELLOW, 0, 30, 3, 3);
    inters[kAmps]->Setmsg(GB("参数值范围为(0~30A)"));
    inters[kBounce] = new uxdbl(210, 140, 280, 158, YELLOW, 0, 0.02, 3, 3);
    inters[kBounce]->Setmsg(GB("参数值范围为(0~0.02S)"));
    // The falling range applies until Show() sets the range from the direction box's value.
    inters[kStartFreq] = new uxdbl(210, 160, 280, 178, YELLOW, 45, 50, 3, 3);
    inters[kStartFreq]->Setmsg(GB("参数值范围为(45~50Hz)"));
    inters[kStartButton] = new button(180, 200, 280, 220, GB(form_text::start), kStart, BLUE);
    inters[kStartButton]->Setmsg(GB(form_text::start_note));
    curobj = kStartButton;
}

void huachaapp::set_start_range()
{
    uxdbl* f = field(*this, kStartFreq);
    // A value of 1 means rising, the same as direc's 1 in the stored record.
    if (direction_box(*this)->GetData() == 1) {
        f->SetRange(50, 55);
        f->Setmsg(GB("参数值范围为(50~55Hz)"));
    } else {
        f->SetRange(45, 50);
        f->Setmsg(GB("参数值范围为(45~50Hz)"));
    }
}

void huachaapp::Show()
{
    Hide_mouse();
    frm->Show();
    mb->Show();
    mb->msg(GB(form_text::back_note), YELLOW);

    setbkcolor(BLACK);
    shadow(10, 45, 295, 230, 5, 0);

    static const char* const labels[] = {"电  压  值  Ｕ（Ｖ）：", "变    化    方   向：", "df/dt 值 （Hz/s）  ：",
                                         "电   流   值 （Ａ）：", "节点最大抖动时间(S)：", "计时启动值 （Hz）  ："};
    int y = 60;
    for (const char* label : labels) {
        puthz16(_hzk16, 25, y, 1, WHITE, GB(label));
        y += 20;
    }
    drawbox(15, 190, 288, 192, 1, 0);
    puthz16(_hzk16, 25, 200, 1, LIGHTRED, GB(form_text::confirm));

    // The fields come from _paras, so readprev() must run before Show().
    field(*this, kVolts)->SetData(_paras.uua);
    direction_box(*this)->SetData(_paras.direc);
    field(*this, kRate)->SetData(_paras.datfrq);
    field(*this, kAmps)->SetData(_paras.iia);
    field(*this, kBounce)->SetData(_paras.doutime);
    // The remembered start value is shown as it is, even below the range of
    // the direction (0 when nothing was remembered).
    field(*this, kStartFreq)->SetRange(0, 55);
    field(*this, kStartFreq)->SetData(_paras.startfrq);
    set_start_range();
    uxapp::Show();
}

void huachaapp::start_test()
{
    // A start value outside the direction's range would never be passed by
    // the ramp (or be passed at once): it is brought into the range first.
    uxdbl* start = field(*this, kStartFreq);
    start->SetData(start->GetData());

    // The fields return double and the record holds float, so the values are narrowed here.
    _paras.uua = static_cast<float>(field(*this, kVolts)->GetData());
    _paras.direc = static_cast<std::int16_t>(direction_box(*this)->GetData());
    _paras.datfrq = static_cast<float>(field(*this, kRate)->GetData());
    _paras.iia = static_cast<float>(field(*this, kAmps)->GetData());
    _paras.doutime = static_cast<float>(field(*this, kBounce)->GetData());
    _paras.startfrq = static_cast<float>(start->GetData());
    // Any other ramp ending returns to the form without a result or report.
    if (slip::run_ramp(_paras) == slip::ramp_end::trip) show_result(_paras);
}

int huachaapp::Deal()
{
    // A nonzero _over stops the output and ends the screen, and the flag is reset first.
    if (_over != 0) {
        _over = 0;
        slip::stop_output();
        return UX_END;
    }
    // While inbat is 1 the result is 1 and no click is read. Negative results are passed straight
    // out.
    const int r = inbat == 1 ? 1 : Dealclk();
    if (r < 0) return r;
    // Returning here means the direction box never starts a test, and the range is refreshed on
    // each event while the box has focus.
    if (curobj == kDirection) {
        set_start_range();
        return r;
    }
    if (r == kStart) start_test();
    return r;
}

void huacha()
{
    huachaapp* app = new huachaapp;
    huacha_app = app;
    app->readprev(kPrevFile);
    app->Init();
    app->Show();
    app->Run();
    // _paras changes only in start_test(), so the file keeps the values of the last test started,
    // not edits that were never started.
    app->saveprev(kPrevFile);
    huacha_app = nullptr;
    delete app;
}
