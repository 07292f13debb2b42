/*
 * Draws the time ruler: a middle line and eleven ticks, 48 pixels apart on a 480-pixel ruler, the
 * spacing of the screen's time labels.
 */
#include "platform/graphics/graphics.h"
#include "replay/nbdiag.h"

ruler::ruler(unsigned short l, unsigned short t, unsigned short r, unsigned short b, int c)
    : Tuxobj(l, t, r, b), colour(static_cast<short>(c)) {
    id = kRulerKind;
    border = 0;
}

// Any click returns 150, with no mouse handling of its own.
int ruler::Click() { return 150; }

void ruler::Show() {
    Hide_mouse();
    const int previous = getcolor();
    setcolor(colour);
    const int y = (top + botton) / 2;
    line(left, y, right, y);
    for (int i = 0; i <= 10; ++i) {
        const int x = left + ((right - left) / 10) * i;
        line(x, top, x, botton);
    }
    setcolor(previous);
    Show_mouse();
}
