// Push button: a bevelled caption that returns its command code.
#include <cstring>

#include "platform/graphics/graphics.h"
#include "toolkit/libs.h"
#include "toolkit/objects.h"
#include "toolkit/uxhz.h"

// The caption is truncated to fit text, and a null caption becomes empty.
button::button(unsigned short l, unsigned short t, unsigned short r, unsigned short b, const char* caption,
               int code, int clr)
    : Tuxobj(l, t, r, b), change(0), btnId(static_cast<short>(code)), txtclr(static_cast<short>(clr)) {
    id = UX_BUTTON;
    std::strncpy(text, caption ? caption : "", sizeof text - 1);
    text[sizeof text - 1] = 0;
}

// Gives the command code only while the button is active, and -1 otherwise.
int button::Click() { return obj_state == UX_ACTIVE ? btnId : -1; }

void button::Show() { draw(text); }

// Draws another caption without storing it, so the next Show draws the stored text again.
void button::chgtxt(const char* t) { draw(t ? t : ""); }

void button::draw(const char* caption) {
    Hide_mouse();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(left, top, right, botton);
    drawbox(left, top, right, botton, 2, change != 0);
    // Centred where the stored caption would be.
    int w = 8 * static_cast<int>(std::strlen(text));
    puthz16(_hzk16, left + (right - left - w) / 2, top + (botton - top - 16) / 2, 1, txtclr, caption);
    Show_mouse();
}
