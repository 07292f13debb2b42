// Check box: two states, each with its own caption; sunken when set.
#include <cstring>

#include "platform/graphics/graphics.h"
#include "toolkit/libs.h"
#include "toolkit/objects.h"
#include "toolkit/uxhz.h"

namespace {
// Copies at most 12 bytes and puts the terminator at index 12, so each caption slot needs 13
// bytes; a null caption becomes empty.
void copy_caption(char* dst, const char* src) {
    std::strncpy(dst, src ? src : "", 12);
    dst[12] = 0;
}
} // namespace

// string[1] is shown while the box is set and string[0] while it is clear; the box starts clear.
uxcheck::uxcheck(unsigned short l, unsigned short t, unsigned short r, unsigned short b, int tclr, int bclr,
                 const char* caption1, const char* caption0)
    : Tuxobj(l, t, r, b), txtclr(static_cast<short>(tclr)), bkclr(static_cast<short>(bclr)), state(0) {
    id = UX_CHECK;
    copy_caption(string[1], caption1);
    copy_caption(string[0], caption0);
}

void uxcheck::Show() {
    Hide_mouse();
    setfillstyle(SOLID_FILL, bkclr);
    bar(left, top, right, botton);
    drawbox(left, top, right, botton, 1, state == 1);
    puthz16(_hzk16, left + 1, top + (botton - top - 16) / 2, 0, txtclr, string[state ? 1 : 0]);
    Show_mouse();
}

// Toggles between 0 and 1 and redraws whether or not the control is active, then returns the new
// state.
int uxcheck::Click() {
    state = static_cast<short>(1 - state);
    Show();
    return state;
}

void uxcheck::Setstr(const char* caption1, const char* caption0) {
    copy_caption(string[1], caption1);
    copy_caption(string[0], caption0);
    if (obj_state == UX_ACTIVE) Show();
}

int uxcheck::GetData() { return state; }

void uxcheck::SetData(int v) {
    // Any nonzero value is stored as 1, so Click's 1 - state toggle stays within 0 and 1.
    state = v != 0;
    if (obj_state == UX_ACTIVE) Show();
}
