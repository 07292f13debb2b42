/*
 * Runs a modal dialog that edits fourteen doubles in place, one field per row, with a return
 * button. Init builds the fields with the low..high range, Show draws the panel and loads the
 * current values, and Deal copies every field back only on the return command. dodot runs one
 * dialog and then paints its area light grey.
 */
#include "wholetest/setvset.h"

#include <cstdio>

#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "toolkit/libs.h"
#include "toolkit/mouse.h"
#include "toolkit/uxhz.h"
#include "viewer/gconsole.h"
#include "wholetest/zhz_profile.h"

// Globals, so Init resets them to these positions each time a dialog starts.
short TLEFT = 315;
short iright = 500;

namespace {

constexpr int kFields = 14;
constexpr int kReturn = 111;
// Row m edits value m.
constexpr const char* kRowNames[kFields] = {"XX1", "TX1", "XD1", "TD1", "XX2", "TX2", "XD2",
                                            "TD2", "XX3", "TX3", "TCH", "KX",  "KR",  "XD3"};

} // namespace

setvset::setvset(double* v, double lo, double hi) : uxapp(15, 0, nullptr), values(v), low(lo), high(hi) {}

void setvset::Init() {
    TLEFT = 315;
    iright = 500;
    char note[64];
    std::snprintf(note, sizeof note, GB("初始值范围为(%3.2f~%3.2f)"), low, high);
    for (int m = 0; m < kFields; ++m) {
        // Rows are 20 pixels apart; for example, m = 13 spans 360..380, above the rule drawn at
        // 400.
        inters[m] = new uxdbl(430, 100 + 20 * m, iright, 120 + 20 * m, YELLOW, low, high, 3, 3);
        inters[m]->Setmsg(note);
    }
    inters[kFields] = new button(400, 405, iright, 425, GB(form_text::back), kReturn, BLUE);
    inters[kFields]->Setmsg(GB("单击确认输入并返回,ＥＳＣ键放弃输入..."));
    // The focus starts on the return button.
    curobj = kFields;
}

void setvset::Show() {
    Hide_mouse();
    setbkcolor(BLACK);
    shadow(300, 70, 515, 433, 5, 0);
    // The row names in the colour the bevels leave (white).
    for (int m = 0; m < kFields; ++m) outtextxy(TLEFT, 107 + 20 * m, kRowNames[m]);
    drawbox(305, 400, 508, 402, 1, 0);
    puthz16(_hzk16, TLEFT, 405, 1, LIGHTRED, GB("输入正确："));
    uxapp::Show();
    // The values go into the fields only after uxapp::Show has drawn the controls.
    for (int m = 0; m < kFields; ++m) static_cast<uxdbl*>(inters[m])->SetData(values[m]);
    Show_mouse();
}

int setvset::Deal() {
    // With inbat at 1 no input is read; code 1 is not kReturn, so it goes back to the loop
    // unchanged.
    const int r = inbat == 1 ? 1 : Dealclk();
    if (r != kReturn) return r;
    for (int m = 0; m < kFields; ++m) values[m] = static_cast<uxdbl*>(inters[m])->GetData();
    ring_bell();
    return UX_END;
}

void dodot(double* values, double low, double high) {
    {
        setvset dialog(values, low, high);
        dialog.Init();
        dialog.Show();
        dialog.Run();
    }
    mouse_hidden hide;
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    // Covers the whole shadowed panel (300..515, 70..433) with a margin.
    bar(300, 30, 520, 438);
}
