// Static texts and the message bar at the foot of a screen.
#include <cstring>

#include "platform/graphics/graphics.h"
#include "toolkit/libs.h"
#include "toolkit/objects.h"
#include "toolkit/uxhz.h"

// ---- msgbar --------------------------------------------------------------

msgbar::msgbar(unsigned short l, unsigned short t, unsigned short r, unsigned short b, int c)
    : Tuxobj(l, t, r, b), color(static_cast<short>(c)) {}

void msgbar::Show() {
    // The bar gets a white 2-pixel top line over a gray body, a 2-pixel divider 91 pixels from the
    // left and a box at the right end.
    Hide_mouse();
    setfillstyle(SOLID_FILL, WHITE);
    bar(left, top, right, top + 1);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(left, top + 2, right, botton);
    drawbox(left + 91, top + 2, left + 92, botton, 1, 0);
    drawbox(right - 100, top + 5, right - 2, botton - 2, 1, 1);
    Show_mouse();
}

void msgbar::msg(const char* text, int colour) {
    Hide_mouse();
    // The current drawing colour is saved and put back, so showing a message leaves the caller's
    // colour as it was.
    int previous = getcolor();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    // Only the middle of the bar, 150 pixels in from each end, is cleared before the new text. The
    // divider and the right box stay as they are.
    bar(left + 150, top + 4, right - 150, botton - 4);
    puthz16(_hzk16, left + 150, top + 8, 1, colour, text ? text : "");
    setcolor(previous);
    Show_mouse();
}

// ---- Tuxstatic / uxsttxt -------------------------------------------------

Tuxstatic::Tuxstatic() : left(0), top(0), right(0), botton(0), txtcolor(WHITE), bkcolor(LIGHTGRAY), hz(0) {
    // The text starts empty, so Show draws only the background until a text is set.
    text[0] = 0;
}

Tuxstatic::Tuxstatic(int l, int t, int r, int b, int h)
    : left(static_cast<short>(l)), top(static_cast<short>(t)), right(static_cast<short>(r)),
      botton(static_cast<short>(b)), txtcolor(WHITE), bkcolor(LIGHTGRAY), hz(static_cast<short>(h)) {
    text[0] = 0;
}

void Tuxstatic::Show() {
    mouse m;
    m.Hide_mouse();
    setfillstyle(SOLID_FILL, bkcolor);
    bar(left, top, right, botton);
    setcolor(txtcolor);
    if (hz) {
        // Chinese text is drawn from the top-left corner with no gap between characters. Other
        // text is centred in the default font: in a box 100 wide, a text 40 wide starts at left +
        // 30.
        puthz16(_hzk16, left + 1, top + 1, 0, txtcolor, text);
    } else {
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        outtextxy(left + (right - left - textwidth(text)) / 2, top + (botton - top - textheight(text)) / 2, text);
    }
    m.Show_mouse();
}

uxsttxt::uxsttxt(int l, int t, int r, int b, const char* s, int tc, int bc, int h) : Tuxstatic(l, t, r, b, h) {
    txtcolor = static_cast<short>(tc);
    bkcolor = static_cast<short>(bc);
    // Longer text is cut to fit the buffer and always ends with a zero, and a null text counts as
    // empty.
    std::strncpy(text, s ? s : "", sizeof text - 1);
    text[sizeof text - 1] = 0;
}

void uxsttxt::SetDate(const char* t) {
    std::strncpy(text, t ? t : "", sizeof text - 1);
    text[sizeof text - 1] = 0;
    // The new text is drawn at once.
    Show();
}
