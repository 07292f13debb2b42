// The control base class: state, rectangle test, note and focus mark.
#include "toolkit/objects.h"

#include <cstdlib>
#include <cstring>

#include "platform/graphics/graphics.h"
#include "toolkit/uxhz.h"

void* (*ux_alloc)(std::size_t size) = std::malloc;

namespace {
// The note line inside the screens' message bar.
constexpr int kNoteL = 120, kNoteT = 451, kNoteR = 500, kNoteB = 477;
constexpr int kNoteX = 180, kNoteY = 456;
}

// New controls start active, unfocused, bordered, without a note or check hook. id stays 0 until
// the derived constructor sets it.
Tuxobj::Tuxobj(unsigned short l, unsigned short t, unsigned short r, unsigned short b)
    : left(static_cast<short>(l)), top(static_cast<short>(t)), right(static_cast<short>(r)),
      botton(static_cast<short>(b)), id(0), obj_state(UX_ACTIVE), focus(0), border(1),
      notestr(nullptr), checkit(nullptr) {}

Tuxobj::~Tuxobj() { delete[] notestr; }

int Tuxobj::Active() { return obj_state; }
void Tuxobj::Deactive() { obj_state = UX_DEACTIVATED; }
void Tuxobj::Disable() { obj_state = UX_DISABLED; }
// Only Reactive redraws; Deactive and Disable change the state alone.
void Tuxobj::Reactive() {
    obj_state = UX_ACTIVE;
    Show();
}
// The base Click refuses with -1. Rtn forwards to Click, so Enter acts as a click unless a control
// overrides it.
int Tuxobj::Click() { return -1; }
int Tuxobj::Rtn() { return Click(); }
void Tuxobj::Show() {}

int Tuxobj::isin(int x, int y) const {
    // All four bounds are inclusive: a control from x 10 to 20 contains both 10 and 20.
    return left <= x && x <= right && top <= y && y <= botton;
}

void Tuxobj::Setmsg(const char* text) {
    // The old note is freed first, so Setmsg(nullptr) just clears it.
    delete[] notestr;
    notestr = nullptr;
    if (!text) return;
    std::size_t n = std::strlen(text);
    notestr = new char[n + 1];
    std::memcpy(notestr, text, n + 1);
}

void Tuxobj::ChgFocus() {
    Hide_mouse();
    // ~0 is -1 and ~-1 is 0, so focus alternates between the two values documented for it.
    focus = static_cast<short>(~focus);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(kNoteL, kNoteT, kNoteR, kNoteB);
    // The note line is cleared on every toggle, and the note is drawn only when the mark turns on.
    if (focus && notestr) puthz16(_hzk16, kNoteX, kNoteY, 1, WHITE, notestr);
    // The note is written in copy mode; only the mark is exclusive-or.
    setwritemode(XOR_PUT);
    setcolor(GREEN);
    // A second call draws the same four lines again and removes the mark, so calls must come in
    // pairs per control.
    line(left - 1, top - 1, left - 1, botton + 1);
    line(left, top - 1, right, top - 1);
    line(left, botton + 1, right, botton + 1);
    line(right + 1, botton + 1, right + 1, top - 1);
    setwritemode(COPY_PUT);
    Show_mouse();
}
