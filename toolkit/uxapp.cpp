// The window frame and the application (screen) with its event loop.
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "link/link_state.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/graphics/graphics.h"
#include "platform/whole_file.h"
#include "toolkit/dialog_keys.h"
#include "toolkit/help.h"
#include "toolkit/libs.h"
#include "toolkit/objects.h"
#include "toolkit/showhelp.h"
#include "toolkit/uxhz.h"

namespace {
using namespace bios_key;
// Screen save file written around the help window.
constexpr const char* kScreenSave = "~tmp.scr";
// "help.ini" is a short list of names; a larger file is not one.
constexpr std::size_t kMaxHelpIniBytes = 64 * 1024;

void copy_text(char* dst, std::size_t size, const char* src) {
    // Copies at most size - 1 bytes and always adds the zero, so size must be at least 1. With
    // size 8, "helpwindow" becomes "helpwin"; a null text becomes empty.
    if (!src) src = "";
    std::size_t n = std::strlen(src);
    if (n >= size) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}
} // namespace

// ---- frame ---------------------------------------------------------------

frame::frame(int l, int t, int r, int b, const char* ttl)
    : L(static_cast<short>(l)), T(static_cast<short>(t)), R(static_cast<short>(r)), B(static_cast<short>(b)) {
    copy_text(title, sizeof title, ttl);
    // rcmsg is the strip along the bottom inside the bevel. rcsysm is the 18 by 14 system box near
    // the top-left corner, for example (112,112)-(130,126) for a frame at (100,100).
    rcmsg = {static_cast<short>(L + 12), static_cast<short>(B - 20), static_cast<short>(R - 11),
             static_cast<short>(B - 2)};
    rcsysm = {static_cast<short>(L + 12), static_cast<short>(T + 12), static_cast<short>(L + 30),
              static_cast<short>(T + 26)};
}

void frame::Show() {
    mouse m;
    m.Hide_mouse();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(L, T, R, B);
    drawbox(L, T, R, B, 2, 0);
    drawbox(L + 6, T + 6, R - 6, B - 6, 2, 1);
    setfillstyle(SOLID_FILL, BLUE);
    bar(L + 10, T + 10, R - 11, T + 28);
    int w = textwidth(title);
    // The title is centred by the width that textwidth reports and drawn in green on the blue
    // title bar.
    puthz16(_hzk16, L + (R - L - w) / 2, T + 11, 1, GREEN, title);
    drawbox(rcsysm.l, rcsysm.t, rcsysm.r, rcsysm.b, 1, 0);
    setfillstyle(SOLID_FILL, WHITE);
    // This small white bar is drawn inside the system box.
    bar(L + 16, T + 18, L + 26, T + 20);
    m.Show_mouse();
}

bool frame::in_sysbox(int x, int y) const {
    // The bounds are inclusive on all four sides.
    return rcsysm.l <= x && x <= rcsysm.r && rcsysm.t <= y && y <= rcsysm.b;
}

// ---- help.ini ------------------------------------------------------------

char* ux_help_lookup(const char* name) {
    if (!name) return nullptr;
    std::string text;
    // A missing, unreadable or oversized "help.ini" means no help file, and so null.
    if (platform::read_bounded_file("help.ini", kMaxHelpIniBytes, text) != platform::ReadStatus::Ok) return nullptr;
    // Words separated by white space: a help name, then its file's name.
    const char* p = text.c_str();
    char word[80];
    int used = 0;
    // %n gives the characters consumed, so p moves past each word in turn. Every word is compared,
    // file names included, and the word after the first match is returned.
    while (std::sscanf(p, "%79s%n", word, &used) == 1) {
        p += used;
        if (strcasecmp(word, name) != 0) continue;
        // A match on the last word has no file name after it and gives null.
        if (std::sscanf(p, "%79s", word) != 1) return nullptr;
        // The caller owns the returned copy and frees it with delete[], as ~uxapp does.
        char* found = new char[std::strlen(word) + 1];
        std::strcpy(found, word);
        return found;
    }
    return nullptr;
}

// ---- uxapp ---------------------------------------------------------------

uxapp::uxapp(int nobj, int nst, const char* name)
    : frm(nullptr), inters(nullptr), stobjs(nullptr), curobj(0), objnums(static_cast<short>(nobj)),
      stnums(static_cast<short>(nst)), inbat(0), hlpname(nullptr) {
    // The () value-initialises the slots to null, and every method checks a slot for null before
    // using it.
    if (objnums > 0) inters = new Tuxobj*[objnums]();
    if (stnums > 0) stobjs = new Tuxstatic*[stnums]();
    hlpname = ux_help_lookup(name);
}

uxapp::~uxapp() {
    delete[] hlpname;
    if (inters) {
        // Controls are deleted last to first and static texts first to last. The arrays themselves
        // belong to the application.
        for (int i = objnums - 1; i >= 0; --i) delete inters[i];
        delete[] inters;
    }
    if (stobjs) {
        for (int i = 0; i < stnums; ++i) delete stobjs[i];
        delete[] stobjs;
    }
    delete frm;
}

void uxapp::_qquit() {}

Tuxobj* uxapp::focused() const {
    if (!inters || curobj < 0 || curobj >= objnums) return nullptr;
    return inters[curobj];
}

void uxapp::mark(int index) {
    if (!inters || index < 0 || index >= objnums) return;
    Tuxobj* o = inters[index];
    // Only an active control with a border that is not yet marked gets the mark. ChgFocus toggles,
    // so these checks keep it from turning an existing mark off.
    if (o && o->obj_state == UX_ACTIVE && o->border && !o->focus) o->ChgFocus();
}

void uxapp::unmark(int index) {
    if (!inters || index < 0 || index >= objnums) return;
    Tuxobj* o = inters[index];
    // A mark left on a control that lost its active state is still removed.
    if (o && o->border && o->focus) o->ChgFocus();
}

void uxapp::Show() {
    for (int i = 0; i < objnums; ++i) {
        Tuxobj* o = inters[i];
        // Only controls with ids 1 to 10 that are not disabled are drawn, and the focus mark is
        // added after everything else.
        if (o && o->obj_state != UX_DISABLED && o->id >= 1 && o->id <= 10) o->Show();
    }
    for (int i = 0; i < stnums; ++i)
        if (stobjs[i]) stobjs[i]->Show();
    Tuxobj* f = focused();
    if (f && f->obj_state == UX_ACTIVE && f->border) f->ChgFocus();
}

void uxapp::Run() {
    Reset1_mouse();
    Show_mouse();
    // GetMouse returns only on Esc, 'k', a system-box click or a UX_END result, and _qquit runs
    // after that.
    GetMouse();
    _qquit();
}

int uxapp::Dealclk() {
    Tuxobj* f = focused();
    // Returns the Click result of the focused control when it is enabled with an id from 1 to 10,
    // and 0 otherwise.
    if (f && f->obj_state != UX_DISABLED && f->id >= 1 && f->id <= 10) return f->Click();
    return 0;
}

void uxapp::move_focus(int dir) {
    unmark(curobj);
    curobj = static_cast<short>(ux_next_focus(curobj, dir, objnums, [this](int i) {
        // Only controls whose Active() is nonnegative can take the focus.
        return inters[i] != nullptr && inters[i]->Active() >= 0;
    }));
    mark(curobj);
}

void uxapp::step_focused(int sign) {
    Tuxobj* f = focused();
    // The cast below depends on this id check: only a control with id UX_DBL is treated as a
    // uxdbl.
    if (!f || f->obj_state == UX_DISABLED || f->id != UX_DBL) return;
    auto* d = static_cast<uxdbl*>(f);
    // The value moves by one addstep, upward for sign 1 and downward for -1.
    d->SetData(d->GetData() + sign * d->addstep);
}

void uxapp::open_help() {
    // The mark is taken off before the screen is saved and put back after the restore, so the
    // saved image never holds a stale mark.
    unmark(curobj);
    Hide_mouse();
    const screen_save saved(kScreenSave);
    showhelp(hlpname);
    saved.restore();
    mark(curobj);
    Show_mouse();
}

void uxapp::GetMouse() {
    int r = 1;
    for (;;) {
        // Pressing Alt moves the focus back to control 0.
        if (altkey()) {
            unmark(curobj);
            curobj = 0;
            mark(0);
        }
        bool skip_mouse = false;
        if (bioskey(1)) {
            int code = bioskey(0);
            // The low byte of the BIOS key code is the ASCII value and the high byte is the scan
            // code.
            int ascii = code & 0xFF;
            int scan = (code >> 8) & 0xFF;
            if (ascii == kEsc || ascii == 'k') return;
            if (ascii == 0 && scan == kScanF1) {
                // F1 does nothing while _swon is set. In either case mouse handling is skipped for
                // this pass.
                if (!_swon.load(std::memory_order_relaxed)) open_help();
                skip_mouse = true;
            } else if (ascii == '+' || ascii == '.' || ascii == '-' || ascii == ',') {
                Tuxobj* f = focused();
                if (f && f->obj_state != UX_DISABLED && f->id == UX_DBL) {
                    // '+' and '.' step up, '-' and ',' step down. inbat is 1 only while the Deal
                    // call that follows runs.
                    step_focused(ascii == '+' || ascii == '.' ? 1 : -1);
                    inbat = 1;
                    r = Deal();
                    inbat = 0;
                }
            } else if ((ascii == 0 && scan == kScanShiftTab) || scan == kScanUp || scan == kScanLeft) {
                move_focus(-1);
            } else if (ascii == kTab || (ascii == 0 && (scan == kScanDown || scan == kScanRight))) {
                move_focus(1);
            } else if (ascii == kEnter) {
                r = Deal();
            }
        }
        if (!skip_mouse) {
            int x = -1, y = -1;
            if (Left_Clicked(x, y)) {
                if (frm && frm->in_sysbox(x, y)) return;
                for (int i = 0; i < objnums; ++i) {
                    Tuxobj* o = inters[i];
                    if (!o || o->obj_state != UX_ACTIVE || !o->isin(x, y)) continue;
                    // A clicked active control becomes the focused one. The mark moves only when
                    // the focus actually changed, and Deal then runs on it.
                    int old = curobj;
                    curobj = static_cast<short>(i);
                    if (old != i) {
                        unmark(old);
                        mark(i);
                    }
                    r = Deal();
                    break;
                }
                Show_mouse();
            }
        }
        // r holds the result of the latest Deal, and UX_END from it ends the loop.
        if (r == UX_END) return;
        idle(platform::IdleReason::InputWait);
    }
}
