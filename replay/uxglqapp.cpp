// The replay screen: its stores, its form and how it draws itself.
#include "replay/uxglqapp.h"

#include <cstdio>
#include <cstring>

#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "replay/modes.h"
#include "replay/nbdiag.h"
#include "replay/xmslib.h"
#include "toolkit/libs.h"
#include "toolkit/uxhz.h"

namespace {

// Symbol captions: arrows of row 0xAC of the font.
constexpr const char* kArrowUp = "\xAC\xF2";
constexpr const char* kArrowDown = "\xAC\xF3";
constexpr const char* kArrowLeft = "\xAC\xF4";
constexpr const char* kArrowRight = "\xAC\xF5";

// The form's buttons: index, rectangle, caption (UTF-8, or the font's own
// bytes for the arrows), command code.
struct button_row {
    int index;
    short l, t, r, b;
    const char* caption;
    bool symbol;
    int code;
};
// Symbol rows pass their caption straight to the button; the others go through GB first; code is
// the command code each button is built with.
constexpr button_row kButtons[] = {
    {glqapp::kBack, 5, 454, 90, 476, "返 回", false, UX_END},
    {glqapp::kNextGroup, 15, 415, 45, 435, kArrowUp, true, 101},
    {glqapp::kPageBack, 55, 415, 85, 435, kArrowLeft, true, 102},
    {glqapp::kZoomOut, 215, 415, 245, 435, "－", false, 103},
    {glqapp::kZoomIn, 305, 415, 335, 435, "＋", false, 104},
    {glqapp::kPageForward, 415, 415, 445, 435, kArrowRight, true, 105},
    {glqapp::kPrevGroup, 455, 415, 485, 435, kArrowDown, true, 106},
    {glqapp::kFileButton, 125, 30, 148, 50, kArrowDown, true, 107},
    {glqapp::kStart, 535, 415, 615, 435, "开始送数", false, 111},
};

// The four views: rectangle and trace colour; view i shows store i of the
// group on the screen.
struct view_row {
    short l, t, r, b;
    int colour;
};
// Each view is 480 pixels wide and 77 high; its zero line is the middle, 126 for the first.
constexpr view_row kViews[4] = {
    {15, 88, 495, 165, YELLOW},
    {15, 168, 495, 245, GREEN},
    {15, 248, 495, 325, RED},
    {15, 328, 495, 405, WHITE},
};

// Statics: date, time, device number, configuration.
struct static_row {
    short l, t, r, b;
};
constexpr static_row kStaticRows[glqapp::kStatics] = {
    {200, 30, 270, 50}, {275, 30, 345, 50}, {445, 30, 480, 50}, {545, 30, 630, 50}};

// Labels of the form (colour 4 unless given).
struct label_row {
    short x, y;
    const char* text;
};
constexpr label_row kLabels[] = {
    {15, 30, "文件名："}, {150, 30, "时间："}, {350, 30, "装置编号："}, {490, 30, "配置："}};
constexpr const char* kViewLabels[3] = {"时间:", "一次值:", "二次值:"};

constexpr const char* kWelcome = "←欢迎使用,单击此按钮返回！";

// Full scale of the views of each channel group (volts, amperes).
constexpr double kViewFull[3] = {200.0, 30.0, 30.0};

// snprintf cuts src to N - 1 characters and always ends the text; a null src gives an empty one.
template <std::size_t N>
void copy_text(char (&dst)[N], const char* src) {
    std::snprintf(dst, N, "%s", src ? src : "");
}

} // namespace

// Stores stay null until SetUp; texts are empty and the file name starts as F001.
glqapp::glqapp()
    : uxapp(kControls, kStatics, "[uxglq]"), level(0), zoom(1.0), mbar(nullptr), group(0), stores{}, primary{1, 1, 1} {
    date[0] = time[0] = device[0] = configuration[0] = title[0] = 0;
    copy_text(filename, "F001");
}

glqapp::~glqapp() {
    CleanUp();
    delete mbar;
}

// Views sit in consecutive slots from kView1, so view i is slot kView1 + i.
nbdiag* glqapp::view(int i) const { return static_cast<nbdiag*>(inters[kView1 + i]); }
button* glqapp::start_button() const { return static_cast<button*>(inters[kStart]); }

void glqapp::SetUp() {
    // Any XMS failure aborts; every store must exist before Init hands stores 0-3 to the views.
    if (!InitXMS()) xms_abort();
    for (oXMS*& s : stores) {
        s = new oXMS;
        if (!s->AllocXMS(kStoreBytes)) xms_abort();
    }
}

void glqapp::CleanUp() {
    for (oXMS*& s : stores) {
        delete s;
        // Nulling each pointer means a later call, such as the destructor's, deletes nothing
        // twice.
        s = nullptr;
    }
}

// Only copies: the texts are cut to the member arrays' sizes, and nothing is redrawn until
// refresh_statics or Show.
void glqapp::take_record(const record_info& info) {
    copy_text(date, info.date.c_str());
    copy_text(time, info.time.c_str());
    copy_text(device, info.device.c_str());
    copy_text(configuration, info.configuration.c_str());
    copy_text(title, info.title.c_str());
    for (int g = 0; g < 3; ++g) primary[g] = info.primary[g];
}

void glqapp::Init() {
    // A zero from InitFile only rings the terminal bell; the screen is still built.
    if (InitFile(filename) == 0) {
        std::putchar('\a');
        std::fflush(stdout);
    }
    frm = new frame(0, 0, 639, 446, GB("故障再现"));
    mbar = new msgbar(0, 449, 639, 479, GREEN);
    for (const button_row& row : kButtons)
        inters[row.index] =
            new button(row.l, row.t, row.r, row.b, row.symbol ? row.caption : GB(row.caption), row.code, BLUE);
    inters[kBack]->Setmsg(GB(kWelcome));
    for (int i = 0; i < 4; ++i) {
        const view_row& v = kViews[i];
        // All views start on group 0: stores 0-3 at the voltage full scale of 200.
        inters[kView1 + i] = new nbdiag(v.l, v.t, v.r, v.b, v.colour, stores[i], kViewFull[0], primary[0]);
    }
    auto* field = new uxdbl(250, 415, 285, 435, YELLOW, 10, 1600, 4, 0);
    // 100 is shown with the percent sign Show draws beside the field.
    field->SetData(100);
    inters[kZoomField] = field;
    // Four characters show; the field takes a COMTRADE record's longer name.
    inters[kFileName] = new uxtxt(80, 30, 122, 50, YELLOW, filename, kFileFieldBytes);
    inters[kRuler] = new ruler(15, 76, 495, 84, RED);
    inters[kCurrentGroup] = new uxcheck(505, 415, 530, 435, YELLOW, LIGHTGRAY, "I2", "I1");
    const char* const texts[kStatics] = {date, time, device, configuration};
    for (int i = 0; i < kStatics; ++i) {
        const static_row& s = kStaticRows[i];
        stobjs[i] = new uxsttxt(s.l, s.t, s.r, s.b, texts[i], YELLOW, LIGHTGRAY, 1);
    }
    curobj = kStart;
}

void glqapp::refresh_statics() {
    const char* const texts[kStatics] = {date, time, device, configuration};
    for (int i = 0; i < kStatics; ++i) static_cast<uxsttxt*>(stobjs[i])->SetDate(texts[i]);
}

void glqapp::Show() {
    Hide_mouse();
    frm->Show();
    mbar->Show();
    // An empty title shows the welcome line instead.
    mbar->msg(title[0] ? title : GB(kWelcome), YELLOW);
    for (const label_row& l : kLabels) puthz16(_hzk16, l.x, l.y, 1, RED, GB(l.text));
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) puthz16(_hzk16, 500, 98 + 80 * i + 20 * k, 1, RED, GB(kViewLabels[k]));
    puthz16(_hzk16, 287, 418, 1, YELLOW, GB("％"));
    // The file-name field is given the current name before the controls are drawn.
    static_cast<uxtxt*>(inters[kFileName])->SetString(filename);
    uxapp::Show();
    show_time_labels(false);
    Show_mouse();
}

void glqapp::show_time_labels(bool exact) {
    const nbdiag* v = view(0);
    const double t = 1.0 / 2800.0;
    const int previous = getcolor();
    setcolor(YELLOW);
    for (int j = 0; j <= 10; ++j) {
        // The rough form divides in whole samples: with per_width 125, label 1 is 12 rather than
        // 12.5 samples from first.
        const double offset = exact ? j * v->per_width / 10.0 : static_cast<double>(j * v->per_width / 10);
        // Eleven labels 48 pixels apart from x 15; label 1 at first 0 and per_width 480 reads 48 /
        // 2800, printed 0.017.
        gprintf(15 + 48 * j, 68, "%3.3f", t * (v->first + offset));
    }
    setcolor(previous);
}

void glqapp::refresh_time_labels(bool exact) {
    Hide_mouse();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(15, 68, 535, 76);
    show_time_labels(exact);
    Show_mouse();
}

void glq() {
    auto* app = new glqapp;
    app->SetUp();
    // The name is reset to F001 before Init builds the file-name field from it.
    std::snprintf(app->filename, sizeof app->filename, "%s", "F001");
    app->Init();
    app->Show();
    app->Run();
    // Deleting the app frees its stores through the destructor's CleanUp, and its message bar.
    delete app;
}
