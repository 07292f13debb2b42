// Start: the form's values become the test parameter block, the fault is
// computed and played against the relay, the relay's reaction is shown, the
// waveform viewer and a result file are offered. The run report goes to
// "~temp.tmp" meanwhile and is deleted at the end.
#include <cstdio>
#include <string>

#include "link/run_integrity.h"
#include "link/run_state.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "platform/whole_file.h"
#include "toolkit/getline.h"
#include "toolkit/libs.h"
#include "toolkit/query.h"
#include "toolkit/uxhz.h"
#include "viewer/gconsole.h"
#include "viewer/grf.h"
#include "wholetest/zhz_form.h"
#include "wholetest/zhz_prev.h"
#include "wholetest/run_record.h"
#include "wholetest/zhz_report.h"

namespace {

constexpr const char* kQuestionTitle = "请问：";

// The result panel's rows: label, y, and the time each shows.
struct result_row {
    const char* label;
    short y;
};
const result_row kResultRows[9] = {
    {"Ａ相跳闸：", 110}, {"Ｂ相跳闸：", 130}, {"Ｃ相跳闸：", 150},
    {"Ａ相重合：", 210}, {"Ｂ相重合：", 230}, {"Ｃ相重合：", 250},
    {"Ａ相跳闸：", 310}, {"Ｂ相跳闸：", 330}, {"Ｃ相跳闸：", 350},
};

} // namespace

void manual_form::prepare_test() {
    const form_values f = values();
    encode_prev(prev, f, lay_);
    pf_.engine->fill(f);
    seq::mode1 = var_.mode1;
}

void manual_form::panel_text(const char* text) const {
    mouse_hidden hide;
    shadow(310, 80, 600, 120, 10, 0);
    puthz16(_hzk16, 320, 90, 1, RED, text);
}

void manual_form::show_result(const std::string (&times)[9]) const {
    mouse_hidden hide;
    shadow(310, 45, 600, 380, 10, 0);
    puthz16(_hzk16, 320, 60, 1, BLUE, GB("被试保护动作情况记录"));
    puthz16(_hzk16, 340, 90, 1, YELLOW, GB("第一次跳闸："));
    puthz16(_hzk16, 340, 180, 1, YELLOW, GB("重合情况："));
    puthz16(_hzk16, 340, 280, 1, YELLOW, GB("第二次跳闸："));
    for (int k = 0; k < 9; ++k) {
        puthz16(_hzk16, 340, kResultRows[k].y, 1, BLUE, GB(kResultRows[k].label));
        puthz16(_hzk16, 450, kResultRows[k].y, 1, WHITE, times[k].c_str());
    }
}

bool manual_form::save_result(const char* name) const {
    const run_engine& engine = *pf_.engine;
    std::string error;
    if (platform::write_whole_text(name, result_file_text(var_.kind, engine.para(), engine.tt), &error))
        return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

int manual_form::run_test() {
    const run_engine& engine = *pf_.engine;

    Hide_mouse();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(310, 45, 610, 390);
    panel_text(GB(var_.first_text));
    if (lay_.bell_at_start) ring_bell();
    Show_mouse();

    prepare_test();
    const reports::test_time when = reports::read_test_time();

    const run_record record;
    record.install();

    const int refused = engine.linput();
    if (refused != synthesis::LINPUT_OK) {
        // Nothing has been output (a working directory that cannot take the
        // run's files is one of the refusals); the form stays as it was.
        error_box(engine.refusal_message().c_str());
        Show();
        return kStartCommand;
    }

    // The run report: written once the fault model has computed the
    // impedances it lists. Without it the test still runs.
    reports::scratch_report report;
    const uxhottxt* phase = list(role::phase);
    const char* phase_text = phase->items > 0 ? phase->item[phase->value] : "";
    if (report.open())
        report.add(run_report_text(pf_, when, phase_text, engine.para(), engine.impedances()));
    else
        mb->msg(GB("运行报告~temp.tmp无法建立，测试继续"), RED);

    engine.lbegin();
    Hide_mouse();
    panel_text(GB("任意键开始送故障数据．．．"));
    bioskey(0);
    panel_text(GB(var_.running_text));
    const bool files_written = engine.lsent() == synthesis::RUN_OK;
    seq::pdta = seq::tdta;

    const bool operated[9] = {seq::siga1 != 0,  seq::sigb1 != 0,  seq::sigc1 != 0,
                              seq::sigclo != 0, seq::sigclo != 0, seq::sigclo != 0,
                              seq::siga2 != 0,  seq::sigb2 != 0,  seq::sigc2 != 0};
    std::string times[9];
    result_texts(engine.tt, operated, times);
    show_result(times);
    Show_mouse();

    // A run whose time base was disturbed says so here and in the report.
    const std::string disturbed = lpt::disturbed_run_text(lpt::last_run_integrity());
    if (!disturbed.empty()) {
        mb->msg(disturbed.c_str(), RED);
        report.add("\n" + disturbed);
    }
    if (report.is_open()) report.close();
    // The times stand; the waveform files do not, and the user hears so.
    if (!files_written) error_box(engine.run_failure_message().c_str());
    delay(300);

    mb->msg(disturbed.empty() ? GB("测试完成，任意键继续...") : disturbed.c_str(), RED);
    bioskey(0);

    if (_msg(GB(kQuestionTitle), GB("是否显示波形？"), GB("(Y)显示"), GB("(N)不显示")) == 0) drawgrf();
    Show();

    if (_msg(GB(kQuestionTitle), GB("是否保存文件？"), GB("(Y)保存"), GB("(N)不保存")) == 0) {
        char name[30] = {};
        if (getfilename(150, 120, name) && !save_result(name)) {
            std::printf("cannot creat your file !");
            std::fflush(stdout);
            error_box((std::string(GB("文件无法保存：")) + name).c_str());
            return kStartCommand;
        }
    }
    report.remove();
    return kStartCommand;
}
