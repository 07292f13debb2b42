// Edit fields: uxdbl (a real number with digits and range) and uxtxt (free
// text). The editing decisions live in dbl_editor / txt_editor; Click draws
// and polls around them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "toolkit/dialog_keys.h"
#include "toolkit/libs.h"
#include "toolkit/objects.h"
#include "toolkit/uxhz.h"

namespace {
using namespace bios_key;
// Machine time between two exclusive-or strokes of the blinking cursor: it
// goes off and on again about twice a second, however fast the loop runs.
constexpr double kBlinkSeconds = 0.25;

void erase_at(char* buf, int p) {
    std::memmove(buf + p, buf + p + 1, std::strlen(buf + p));
}

// Home/Left/Right/End on a text of length n; false for other scan codes.
bool move_cursor(int scan, int n, int& p) {
    switch (scan) {
    case kScanHome: p = 0; return true;
    case kScanLeft: if (p > 0) --p; return true;
    case kScanRight: if (p < n) ++p; return true;
    case kScanEnd: p = n; return true;
    default: return false;
    }
}

// Waits for the right button to be released; true when it was down.
bool right_click(mouse& m) {
    if (!m.Right_Pressed()) return false;
    while (m.Right_Pressed()) idle(platform::IdleReason::InputWait);
    return true;
}

// Runs editor e in field m until it ends: draws the field, blinks the cursor
// (an exclusive-or stroke in colour cursor_color every kBlinkSeconds of
// machine time) while no key waits, and hands
// each key to the editor. True when the editor accepted, false on Esc or a
// right click.
template <class Editor, class DrawEdit, class DrawCursor>
bool run_editor(mouse& m, Editor& e, int cursor_color, DrawEdit draw_edit, DrawCursor draw_cursor) {
    draw_edit();
    double next_blink = clock_seconds() + kBlinkSeconds;
    for (;;) {
        if (!bioskey(1)) {
            if (clock_seconds() >= next_blink) {
                next_blink = clock_seconds() + kBlinkSeconds;
                m.Hide_mouse();
                setwritemode(XOR_PUT);
                setcolor(cursor_color);
                draw_cursor();
                setwritemode(COPY_PUT);
                m.Show_mouse();
            }
            if (right_click(m)) return false;
            idle(platform::IdleReason::InputWait);
            continue;
        }
        switch (e.key(bioskey(0))) {
        case Editor::Cancel:
            return false;
        case Editor::Accept:
            return true;
        case Editor::Go:
            draw_edit();
            break;
        }
    }
}
} // namespace

// ---- dbl_editor ----------------------------------------------------------

dbl_editor::dbl_editor(const char* value, int ints_, int decs_, double lo, double hi, double step)
    : ints(ints_), decs(decs_), v_min(lo), v_max(hi), addstep(step) {
    std::strncpy(buf, value, sizeof buf - 1);
    buf[sizeof buf - 1] = 0;
}

int dbl_editor::len() const { return static_cast<int>(std::strlen(buf)); }

dbl_editor::Result dbl_editor::key(int code) {
    int ascii = code & 0xFF;
    int scan = (code >> 8) & 0xFF;
    if (ascii == kEsc) return Cancel;
    if (ascii == kEnter) {
        if (checkit && !checkit(buf)) return Go;
        double v = std::atof(buf);
        return v >= v_min && v <= v_max ? Accept : Go;
    }
    if (ascii == kBackspace) {
        if (p > 0) {
            erase_at(buf, p - 1);
            --p;
        }
        return Go;
    }
    if (ascii != 0) {
        bool accepted = (ascii >= '0' && ascii <= '9') || ascii == '.' || (ascii == '-' && p == 0);
        if (!accepted || p >= ints + decs + 1) return Go;
        int n = len();
        if (selected) {
            // Overtyping the selection: the text keeps its length as spaces.
            std::memset(buf, ' ', n);
            selected = false;
        }
        buf[p] = static_cast<char>(ascii);
        if (p == n) buf[p + 1] = 0;
        if (p < len()) ++p;
        return Go;
    }
    int n = len();
    if (move_cursor(scan, n, p)) {
        selected = false;
        return Go;
    }
    if (scan == kScanUp || scan == kScanDown) {
        double v = std::atof(buf);
        double next = scan == kScanUp ? v + addstep : v - addstep;
        if (scan == kScanUp ? next <= v_max : next >= v_min) {
            char* t = vtos(next, 6, decs);
            std::strncpy(buf, t, sizeof buf - 1);
            buf[sizeof buf - 1] = 0;
            delete[] t;
            if (p > len()) p = len();
        }
        return Go;
    }
    if (scan == kScanDel && p < n) erase_at(buf, p);
    return Go;
}

// ---- txt_editor ----------------------------------------------------------
// Text may hold GB2312 characters, typed as two key bytes each (an input
// method sends both at once). The cursor, Backspace, Del and overtyping work
// on whole characters, and a character is taken only when both its bytes fit
// the buffer, so the text is never left with half a character.

txt_editor::txt_editor(const char* value, int maxlen_) : maxlen(maxlen_ > 0 ? maxlen_ : 1) {
    buf = new char[maxlen]();
    platform::gb2312_copy(buf, static_cast<std::size_t>(maxlen), value);
    p = len();
}

txt_editor::~txt_editor() { delete[] buf; }

int txt_editor::len() const { return static_cast<int>(std::strlen(buf)); }

int txt_editor::char_bytes(int at) const {
    return static_cast<int>(platform::gb2312_char_bytes(buf, static_cast<std::size_t>(len()), at));
}

int txt_editor::previous(int at) const {
    int q = 0;
    while (q < at) {
        const int next = q + char_bytes(q);
        if (next >= at) break;
        q = next;
    }
    return q;
}

void txt_editor::erase(int at, int n) {
    for (int k = 0; k < n; ++k) erase_at(buf, at);
}

void txt_editor::insert(int at, char c) {
    const int n = len();
    std::memmove(buf + at + 1, buf + at, static_cast<std::size_t>(n - at + 1));
    buf[at] = c;
}

bool txt_editor::put(unsigned char b) {
    if (lead_pending) {
        // Second byte of a character: its place was kept with the first.
        insert(p++, static_cast<char>(b));
        lead_pending = false;
        return true;
    }
    const int n = len();
    const int size = b >= 0x80 ? 2 : 1;
    const int replaced = p < n ? char_bytes(p) : 0;
    if (n - replaced + size > maxlen - 1) return false;
    erase(p, replaced);
    insert(p++, static_cast<char>(b));
    lead_pending = size == 2;
    return true;
}

txt_editor::Result txt_editor::key(int code) {
    int ascii = code & 0xFF;
    int scan = (code >> 8) & 0xFF;
    if (drop_trail) {
        // The refused character's second byte goes with it.
        drop_trail = false;
        if (ascii >= 0x80) return Go;
    }
    if (lead_pending && ascii < 0x80) {
        // A first byte without its second: not a character, taken out again.
        lead_pending = false;
        erase(--p, 1);
    }
    if (ascii == kEsc) return Cancel;
    if (ascii == kEnter) {
        if (!checkit || checkit(buf)) return Accept;
        // The hook may have rewritten the text: keep it within the buffer.
        buf[platform::gb2312_fit(buf, std::strlen(buf), static_cast<std::size_t>(maxlen - 1))] = 0;
        if (p > len()) p = len();
        const int q = previous(p);
        if (p > 0 && q + char_bytes(q) != p) p = q;  // back to a character start
        return Go;
    }
    if (ascii == kBackspace) {
        if (p > 0) {
            const int q = previous(p);
            erase(q, p - q);
            p = q;
        }
        return Go;
    }
    if (ascii != 0) {
        if (!put(static_cast<unsigned char>(ascii)) && ascii >= 0x80) drop_trail = true;
        return Go;
    }
    int n = len();
    switch (scan) {
    case kScanHome: p = 0; return Go;
    case kScanLeft: p = previous(p); return Go;
    case kScanRight: if (p < n) p += char_bytes(p); return Go;
    case kScanEnd: p = n; return Go;
    case kScanDel: if (p < n) erase(p, char_bytes(p)); return Go;
    default: return Go;
    }
}

// ---- uxdbl ---------------------------------------------------------------

uxdbl::uxdbl(unsigned short l, unsigned short t, unsigned short r, unsigned short b, int clr, double lo,
             double hi, int i, int d)
    : Tuxobj(l, t, r, b), txtclr(static_cast<short>(clr)), bkclr(LIGHTGRAY), v_min(lo), v_max(hi),
      ints(static_cast<short>(i)), decs(static_cast<short>(d)) {
    std::strcpy(value, "0.00");
    id = UX_DBL;
    if (ints + decs + 1 > 8) ints = decs = 3;
    addstep = std::fabs(v_max - v_min) / 20;
}

void uxdbl::Show() {
    Hide_mouse();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(left, top, right, botton);
    setcolor(txtclr);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(right - textwidth(value), top + (botton - top - 8) / 2, value);
    Show_mouse();
}

void uxdbl::SetRange(double lo, double hi) {
    v_min = lo;
    v_max = hi;
}

double uxdbl::GetData() { return std::atof(value); }

void uxdbl::SetData(double v) {
    if (v < v_min) v = v_min;
    if (v > v_max) v = v_max;
    char* t = vtos(v, 7, decs);
    std::strncpy(value, t, sizeof value - 1);
    value[sizeof value - 1] = 0;
    delete[] t;
    if (obj_state == UX_ACTIVE) Show();
}

void uxdbl::draw_cursor(int p) {
    int y = top + (botton - top - 8) / 2;
    line(left + 1 + 8 * p, y + 9, left + 9 + 8 * p, y + 9);
}

void uxdbl::draw_edit(const dbl_editor& e) {
    Hide_mouse();
    setfillstyle(SOLID_FILL, bkclr);
    bar(left, top, right, botton);
    drawbox(left, top, right, botton, 1, 1);
    if (e.selected) {
        setfillstyle(SOLID_FILL, GREEN);
        bar(left + 1, top + 1, left + 1 + 8 * e.len(), botton - 1);
    }
    setcolor(WHITE);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(left + 1, top + (botton - top - 8) / 2, e.buf);
    setwritemode(COPY_PUT);
    draw_cursor(e.p);
    Show_mouse();
}

int uxdbl::Click() {
    dbl_editor e(value, ints, decs, v_min, v_max, addstep);
    e.checkit = checkit;
    if (!run_editor(*this, e, WHITE, [&] { draw_edit(e); }, [&] { draw_cursor(e.p); })) {
        Show();
        return -1;
    }
    std::strncpy(value, e.buf, sizeof value - 1);
    value[sizeof value - 1] = 0;
    SetData(GetData());
    return 1;
}

// ---- uxtxt ---------------------------------------------------------------

uxtxt::uxtxt(unsigned short l, unsigned short t, unsigned short r, unsigned short b, int clr, const char* text,
             int maxlen)
    : Tuxobj(l, t, r, b), value(nullptr), txtclr(static_cast<short>(clr)), bkclr(LIGHTGRAY),
      _maxlen(static_cast<short>(maxlen > 0 ? maxlen : 1)) {
    id = UX_TXT;
    value = new char[_maxlen]();
    SetString(text);
}

uxtxt::~uxtxt() { delete[] value; }

char* uxtxt::GetString() { return value; }

void uxtxt::SetString(const char* text) { platform::gb2312_copy(value, static_cast<std::size_t>(_maxlen), text); }

int uxtxt::columns() const { return std::max(1, (right - left) / 8 - 1); }

namespace {

// Bytes of s from `from` on that fill at most `cols` columns, a two-byte
// character never split.
int fitting(const char* s, int from, int cols) {
    int n = 0;
    while (s[from + n]) {
        const int w = static_cast<unsigned char>(s[from + n]) >= 0xA1 && s[from + n + 1] ? 2 : 1;
        if (n + w > cols) break;
        n += w;
    }
    return n;
}

} // namespace

void uxtxt::draw_text(const char* text, int from) {
    const std::string shown(text + from, static_cast<std::size_t>(fitting(text, from, columns())));
    puthz16(_hzk16, left + 1, top + (botton - top - 16) / 2, 0, txtclr, shown.c_str());
}

void uxtxt::Show() {
    Hide_mouse();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(left, top, right, botton);
    draw_text(value, 0);
    Show_mouse();
}

void uxtxt::draw_cursor(int p) {
    int y = top + (botton - top - 16) / 2 + 15;
    const int x = left + 1 + 8 * (p - shown_from_);
    line(x, y, x + 8, y);
}

void uxtxt::draw_edit(const txt_editor& e) {
    // A text longer than the field scrolls so that the cursor stays inside.
    shown_from_ = 0;
    while (e.p - shown_from_ > columns() - 1) {
        const int w = static_cast<unsigned char>(e.buf[shown_from_]) >= 0xA1 && e.buf[shown_from_ + 1] ? 2 : 1;
        shown_from_ += w;
    }
    Hide_mouse();
    setfillstyle(SOLID_FILL, bkclr);
    bar(left, top, right, botton);
    drawbox(left, top, right, botton, 1, 1);
    draw_text(e.buf, shown_from_);
    setwritemode(COPY_PUT);
    setcolor(txtclr);
    draw_cursor(e.p);
    Show_mouse();
}

int uxtxt::Click() {
    txt_editor e(value, _maxlen);
    e.checkit = checkit;
    if (!run_editor(*this, e, txtclr, [&] { draw_edit(e); }, [&] { draw_cursor(e.p); })) {
        Show();
        return -1;
    }
    SetString(e.buf);
    Show();
    return 1;
}
