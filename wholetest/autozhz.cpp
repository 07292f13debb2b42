// The automatic zone test's form: settings acquisition, the form built from
// its rows, drawing, the commands and the remembered values. The 27 runs
// are in autozhz_run.cpp.
#include "wholetest/autozhz.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "platform/whole_file.h"
#include "toolkit/libs.h"
#include "toolkit/query.h"
#include "toolkit/uxhz.h"
#include "wholetest/diag.h"
#include "wholetest/modes.h"
#include "wholetest/readdzh.h"
#include "wholetest/setvset.h"
#include "wholetest/zhz_profile.h"

namespace {

using namespace autotest;

// Which control class build creates for a row.
enum class kind { button, number, check, text };

// One control of the form: class, rectangle, content, colour, note.
struct auto_row {
    kind k;
    short l, t, r, b;
    const char* text;   // button caption, check caption of state 1, initial text
    const char* text0;  // check caption of state 0
    double lo, hi;      // number range; button: lo is the command code; text: lo is the buffer size
    int colour;
    const char* note;   // null = none
};

constexpr int kTitleColour = GREEN;
constexpr const char* kTitle = "整组试验(自动)";
constexpr const char* kReportName = "test.rpt";
// Bound of a remembered-values file read (only its first 178 bytes count).
constexpr std::size_t kPrevReadBound = 1 << 16;

// One row per control index, in the order of zhzappauto's enum from kBack to kRepeat, so inters[i]
// built from kRows[i] is the control that Show and run_test address as kCurrent, kPoint1 and the
// rest; the number rows' lo and hi are their accepted ranges.
const auto_row kRows[zhzappauto::kControls] = {
    {kind::button, 5, 454, 90, 476, form_text::back, nullptr, UX_END, 0, BLUE, form_text::back_note},
    {kind::number, 212, 235, 280, 252, nullptr, nullptr, -30, 30, YELLOW, form_text::ii0_note},
    {kind::number, 212, 255, 280, 275, nullptr, nullptr, 0, 5000, YELLOW, nullptr},
    {kind::number, 212, 280, 280, 300, nullptr, nullptr, -360, 360, YELLOW, "故障初始角,测试范围为(-360°~360°)"},
    {kind::check, 200, 305, 280, 325, form_text::permanent, form_text::transient, 0, 0, BROWN, nullptr},
    {kind::number, 512, 235, 580, 252, nullptr, nullptr, 0, 50, YELLOW, "测试范围为(0~50)"},
    {kind::number, 512, 255, 580, 275, nullptr, nullptr, 0, 80, YELLOW, "故障点I,测试范围为(0~80%)"},
    {kind::number, 512, 280, 580, 300, nullptr, nullptr, 80, 100, YELLOW, "故障点II,测试范围为(80%~100%)"},
    {kind::number, 512, 305, 580, 325, nullptr, nullptr, 105, 120, YELLOW, "故障点III,测试范围为(105%~120%)"},
    {kind::button, 512, 345, 580, 365, form_text::start, nullptr, zhzappauto::kStartCommand, 0, BLUE,
     form_text::start_note},
    {kind::check, 490, 265, 570, 285, "  保  存  ", "  不保存  ", 0, 0, BROWN, nullptr},
    {kind::text, 490, 340, 600, 360, kReportName, nullptr, 13, 0, WHITE, nullptr},
    {kind::button, 490, 390, 600, 420, "重复测试", nullptr, zhzappauto::kRepeatCommand, 0, YELLOW, nullptr},
};

Tuxobj* build(const auto_row& row) {
    switch (row.k) {
    // The button carries lo as its code: UX_END for Back, and 14 and 15 for Start and Repeat, the
    // codes Deal switches on.
    case kind::button: return new button(row.l, row.t, row.r, row.b, GB(row.text), static_cast<int>(row.lo), row.colour);
    case kind::number: return new uxdbl(row.l, row.t, row.r, row.b, row.colour, row.lo, row.hi, 3, 3);
    case kind::check: return new uxcheck(row.l, row.t, row.r, row.b, row.colour, CYAN, GB(row.text), GB(row.text0));
    // A buffer of 13 from lo, one more than the 12 characters validname accepts, starting with
    // "test.rpt".
    case kind::text: return new uxtxt(row.l, row.t, row.r, row.b, row.colour, row.text, static_cast<int>(row.lo));
    }
    // Only reached for a kind outside the four.
    return nullptr;
}

// A caption and a value in four characters ("  XX1=" and vtos(v, 4)).
std::string with_value(const char* caption, double v) {
    char* t = vtos(v, 4);
    std::string s = std::string(GB(caption)) + t;
    delete[] t;
    return s;
}

} // namespace

// Draws the parameter panel over the base frame with the mouse hidden for the scope of hide; the
// captions sit left of their number fields, e.g. "故障电流" at (25, 238) beside kCurrent at (212,
// 235).
void autoframe::Show() {
    frame::Show();
    mouse_hidden hide;
    setbkcolor(BLACK);
    shadow(10, 220, 595, 375, 5, 0);
    struct caption { short x, y; const char* text; };
    static const caption kCaptions[] = {
        {325, 238, "整组复归时间："}, {325, 262, "故障点I     ："}, {325, 284, "故障点II    ："},
        {325, 306, "故障点III   ："}, {25, 238, "故障电流  ："},    {25, 262, "阻抗角    ："},
        {25, 284, "故障初始角："},    {25, 306, "故障性质  ："},
    };
    for (const caption& c : kCaptions) puthz16(_hzk16, c.x, c.y, 1, WHITE, GB(c.text));
    drawbox(15, 336, 588, 338, 1, 0);
    puthz16(_hzk16, 25, 345, 1, LIGHTRED, GB(form_text::confirm));
}

zhzappauto::zhzappauto() : uxapp(kControls, kStatics, "[autozhz]") {}

// Frees the bar, the label and the chart; plot is null until run_test creates it, and Repeat nulls
// it after deleting it.
zhzappauto::~zhzappauto() {
    delete mb;
    delete modelabel;
    delete plot;
}

void zhzappauto::Init() {
    frm = new autoframe(0, 0, 639, 446, GB(kTitle));
    mb = new msgbar(0, 449, 639, 479, YELLOW);
    modelabel = new uxsttxt(560, 457, 630, 476, GB("整组试验"), WHITE, LIGHTGRAY, 1);
    for (int i = 0; i < kControls; ++i) {
        inters[i] = build(kRows[i]);
        if (kRows[i].note) inters[i]->Setmsg(GB(kRows[i].note));
    }
    inters[kName]->checkit = validname;
    // Focus starts on the Start button.
    curobj = kStart;
    // Keep, Name and Repeat stay disabled until run_test reactivates them.
    for (int i = kKeep; i <= kRepeat; ++i) inters[i]->Disable();
}

// Shows dzh as read by readvset: one line per zone with its reach and time, each value written by
// vtos with four characters.
void zhzappauto::show_settings_panel() const {
    shadow(10, 40, 295, 200, 5, 0);
    puthz16(_hzk16, 25, 52, 1, WHITE, GB("读出的各项定值："));
    drawbox(15, 74, 289, 76, 1, 1);
    struct line { short y; const char* x; int xi; const char* t; int ti; };
    static const line kLines[] = {
        {84, "相间Ⅰ段：  XX1=", XX1, "  TX1=", TX1}, {106, "接地Ⅰ段：  XD1=", XD1, "  TD1=", TD1},
        {128, "相间Ⅱ段：  XX2=", XX2, "  TX2=", TX2}, {150, "接地Ⅱ段：  XD2=", XD2, "  TD2=", TD2},
        {172, "相间Ⅲ段：  XX3=", XX3, "  TX3=", TX3},
    };
    for (const line& l : kLines) {
        const std::string text = with_value(l.x, dzh[l.xi]) + with_value(l.t, dzh[l.ti]);
        puthz16(_hzk16, 25, l.y, 1, WHITE, text.c_str());
    }
}

void zhzappauto::Show() {
    Hide_mouse();
    frm->Show();
    mb->Show();
    mb->msg(GB(form_text::back_note), YELLOW);
    setbkcolor(BLACK);
    show_settings_panel();
    modelabel->Show();
    uxapp::Show();
    // The controls get paras' values only after uxapp::Show has drawn them, so a repeated test
    // shows the values run_test last stored in paras; the array follows the control order
    // kCurrent, kAngle, kGu0.
    const double values[] = {paras.current, paras.angle, paras.gu0};
    for (int i = kCurrent; i <= kGu0; ++i) static_cast<uxdbl*>(inters[i])->SetData(values[i - kCurrent]);
    static_cast<uxcheck*>(inters[kNature])->SetData(paras.nature);
    static_cast<uxdbl*>(inters[kReset])->SetData(paras.reset);
    for (int k = 0; k < 3; ++k) static_cast<uxdbl*>(inters[kPoint1 + k])->SetData(paras.point[k]);
    Show_mouse();
}

int zhzappauto::Deal() {
    // When inbat is 1, Dealclk is not called and code 1 is handled.
    const int code = inbat == 1 ? 1 : Dealclk();
    switch (code) {
    case UX_END:
        // Back keeps or removes a pending report before the form is left.
        settle_report();
        return UX_END;
    case kStartCommand:
        run_test();
        return kStartCommand;
    case kRepeatCommand:
        // The progress texts and the chart that run_test made are freed and set to null, as plot
        // is, which the destructor deletes.
        for (int k = 0; k < kStatics; ++k) {
            delete stobjs[k];
            stobjs[k] = nullptr;
        }
        delete plot;
        plot = nullptr;
        settle_report();
        // The reverse of run_test: Keep, Name and Repeat are disabled and, after the redraw, Back
        // through Start are reactivated.
        for (int i = kKeep; i <= kRepeat; ++i) inters[i]->Disable();
        Show();
        for (int i = kBack; i <= kStart; ++i) inters[i]->Reactive();
        return kRepeatCommand;
    default:
        return code;
    }
}

void zhzappauto::settle_report() {
    // rptflag is set by run_test once its first run starts, so a test stopped before any run
    // leaves nothing to settle.
    if (rptflag != 1) return;
    if (static_cast<uxcheck*>(inters[kKeep])->GetData() != 0) {
        // The report replaces the named file whole: a file of that name is
        // kept as it was when the report cannot be written.
        const char* name = static_cast<uxtxt*>(inters[kName])->GetString();
        std::string error;
        if (!platform::write_whole_text(name, report_.text(), &error)) {
            std::printf("Erroe Write File\n");
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", error.c_str());
        }
    }
    // The scratch report is removed whether or not it was copied, and the flag is cleared, so a
    // second call does nothing.
    report_.remove();
    rptflag = 0;
}

// Paints the screen once, then loops: a serial read with all keys present sets dzh and returns;
// otherwise the question decides between giving up, the typed-in path and another serial try.
int zhzappauto::readvset() {
    Hide_mouse();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(0, 0, 639, 449);
    drawbox(0, 0, 639, 449, 2, 0);
    drawbox(6, 6, 633, 443, 2, 1);
    setfillstyle(SOLID_FILL, BLUE);
    bar(10, 10, 628, 28);
    const char* title = GB(kTitle);
    puthz16(_hzk16, (639 - 8 * static_cast<int>(std::strlen(title))) / 2, 11, 1, kTitleColour, title);
    drawbox(12, 12, 30, 26, 1, 0);
    setfillstyle(SOLID_FILL, WHITE);
    bar(16, 18, 26, 20);
    setcolor(WHITE);
    line(0, 0, 639, 1);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(0, 451, 639, 479);
    drawbox(0, 449, 639, 479, 2, 0);
    for (;;) {
        Hide_mouse();
        setfillstyle(SOLID_FILL, BLACK);
        bar(110, 160, 410, 210);
        setfillstyle(SOLID_FILL, LIGHTGRAY);
        bar(100, 150, 400, 200);
        drawbox(100, 150, 400, 200, 3, 0);
        puthz16(_hzk16, 120, 170, 1, YELLOW, GB("串口通讯读取定值,Esc键中断！"));

        const std::unique_ptr<char[]> text = readdzh(0, 1, 0);
        double values[14];
        // A text without every key is as bad as none: a reach read as 0
        // would judge every run wrongly.
        if (text && read_settings_text(text.get(), values)) {
            // Only 14 values are copied, so dzh[FIFTEENTH] keeps its value, 0 from the member's
            // initialiser.
            for (int i = 0; i < 14; ++i) dzh[i] = values[i];
            return 1;
        }
        // Answer -1 gives up, 1 takes the typed-in path and any other answer clears the box and
        // reads the serial line again.
        switch (_quitmsg(GB("信  息"), 1)) {
        case -1: return -1;
        case 1: {
            std::string bytes;
            // The defaults overwrite dzh whole when the file is missing or unreadable, or when it
            // holds under 120 bytes (decode_settings then leaves dzh untouched).
            if (platform::read_bounded_file(kPrevFile, kPrevReadBound, bytes) != platform::ReadStatus::Ok ||
                !decode_settings(bytes, dzh))
                std::memcpy(dzh, kDefaultSettings, sizeof dzh);
            // dodot starts from the settings at XX1 with the values loaded above.
            dodot(&dzh[XX1], 0, 20.0);
            return 1;
        }
        default:
            bar(100, 100, 420, 300);
            Show_mouse();
            break;
        }
    }
}

void zhzappauto::readprev() {
    std::string bytes;
    // Any failed or over-long read leaves the content empty, so decode_paras returns all zeros.
    if (platform::read_bounded_file(kPrevFile, kPrevReadBound, bytes) != platform::ReadStatus::Ok) bytes.clear();
    paras = decode_paras(bytes);
}

// paras holds what run_test last read from the form, or what readprev loaded when no test ran.
void zhzappauto::saveprev() { platform::write_whole_file(kPrevFile, encode_prev(dzh, paras).data(), kPrevBytes); }

// The order matters: dzh must be read before Show draws the settings panel, and paras before Show
// loads it into the controls; giving up at readvset saves nothing.
void zhzauto() {
    auto* app = new zhzappauto;
    if (app->readvset() == -1) {
        delete app;
        return;
    }
    app->readprev();
    app->Init();
    app->Show();
    app->Run();
    app->saveprev();
    delete app;
}
