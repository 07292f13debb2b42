/*
 * Plots one channel store as a polyline and lets the mouse read values off it. Show draws from
 * store index `first` at `xscale` pixels per sample, and next, prev, set_zoom and set_channel
 * change that window and redraw. Click runs a loop in XOR write mode, so a cursor or mark line is
 * erased by drawing it again at the same column; cursor_x tracks the live line. Every full redraw
 * calls forget_cursor because the cleared bar has already wiped that line.
 */
#include "replay/nbdiag.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/graphics/graphics.h"
#include "replay/loaded_record.h"
#include "replay/xmslib.h"
#include "toolkit/libs.h"

short nb_select = 0;

bool nb_escape() {
    // bioskey(1) only peeks, so bioskey(0) consumes the key only once it is known to be Esc; any
    // other key stays queued.
    if ((bioskey(1) & 0xFF) != 27 || bioskey(1) == 0) return false;
    bioskey(0);
    return true;
}

// per_pixel uses half the height in whole pixels: for a view from 88 to 165 that is 38, so a full
// scale of 200 gives about 5.26 per pixel.
nbdiag::nbdiag(unsigned short l, unsigned short t, unsigned short r, unsigned short b, int c, oXMS* s,
               double fs, double prim)
    : Tuxobj(l, t, r, b),
      full(fs),
      xscale(1.0),
      base_xscale(1.0),
      yfactor(1.0),
      xorigin(static_cast<short>(l)),
      ycentre(static_cast<short>((t + b) / 2)),
      sample_time(1.0 / 2800.0),
      per_pixel(fs / ((b - t) / 2)),
      cursor_x(-1),
      cursor_y(-1),
      store(s),
      last_index(kStoreLastIndex),
      primary(prim),
      colour(static_cast<short>(c)),
      per_width(0),
      first(0),
      last_drawn(0) {
    id = kNbdiagKind;
    set_xscale(1.0);
}

void nbdiag::set_xscale(double xs) {
    xscale = xs;
    // Truncated: at xscale 4 a 480-pixel view spans 120 samples, which is also the page step of
    // next and prev.
    per_width = static_cast<short>((right - left) / xscale);
}

short nbdiag::index_at(int x) const {
    // Adding 0.5 before the cast rounds non-negative positions half up: at xscale 2, five pixels
    // right of the origin give 2.5 + 0.5, so first + 3.
    return static_cast<short>(((2.0 * (x - xorigin)) / xscale + 1.0 + 2.0 * first) / 2.0);
}

void nbdiag::Show() {
    Hide_mouse();
    setfillstyle(SOLID_FILL, BLACK);
    bar(left, top, right, botton);
    const auto span = static_cast<unsigned long>((right - left) / xscale + first);
    // Indices run from first up to, but not including, the smaller of what fits across the view
    // and last_index.
    const unsigned long end = span < last_index ? span : last_index;
    const int previous = getcolor();
    setcolor(colour);
    unsigned long i = first;
    for (; i < end; ++i) {
        const double v = store->RDDbl(i);
        // Negated because screen y grows downward, so positive values plot above the zero line.
        const int y = static_cast<int>(ycentre + (-v / per_pixel) * yfactor);
        const int x = static_cast<int>((i - first) * xscale + xorigin);
        if (i == first) moveto(x, y);
        else lineto(x, y);
    }
    setcolor(previous);
    Show_mouse();
    last_drawn = i - 1;
    // The bar above wiped any XOR cursor line, so the cursor is forgotten rather than erased
    // again.
    forget_cursor();
}

void nbdiag::next() {
    first += static_cast<unsigned long>(per_width);
    // A step that lands at or past last_index is undone: from 11520 with per_width 480, 12000 goes
    // back to 11520, so the last page stays shown.
    if (first >= last_index) first -= static_cast<unsigned long>(per_width);
    forget_cursor();
    Show();
}

void nbdiag::prev() {
    const auto w = static_cast<unsigned long>(per_width);
    first = first < w ? 0 : first - w;
    forget_cursor();
    Show();
}

void nbdiag::set_channel(oXMS* s, double fs, double prim) {
    store = s;
    full = fs;
    per_pixel = fs / ((botton - top) / 2);
    primary = prim;
    forget_cursor();
    Show();
}

void nbdiag::set_zoom(double zoom) {
    set_xscale(base_xscale * zoom);
    forget_cursor();
    Show();
}

void nbdiag::move_line(int from, int to) const {
    // In XOR mode drawing the old line again erases it; -1 means there is no line to erase.
    if (from >= 0) line(from, top, from, botton);
    line(to, top, to, botton);
}

void nbdiag::show_values(unsigned long n) const {
    const double v = store->RDDbl(n);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(565, top, 630, botton);
    setcolor(YELLOW);
    gprintf(565, top + 14, "%4.4f", n * sample_time);
    gprintf(565, top + 34, "%4.2f", primary * v);
    gprintf(565, top + 54, "%4.4f", v);
    // Leaves LIGHTGREEN set, the colour Click draws its cursor lines in.
    setcolor(LIGHTGREEN);
}

void nbdiag::setview(int x) {
    if (x == cursor_x) return;
    move_line(cursor_x, x);
    cursor_x = static_cast<short>(x);
    const short n = index_at(x);
    // An x outside the store moves the line but shows no values.
    if (n < 0 || static_cast<unsigned long>(n) > last_index) return;
    show_values(static_cast<unsigned long>(n));
}

void nbdiag::select(int x, int& mark) {
    switch (nb_select) {
        case 0:
            nb_select = 1;
            // The cursor line at x stays as the mark line.
            if (cursor_x != x) move_line(cursor_x, x);
            mark = x;
            // Forgetting the cursor keeps the next move from XOR-erasing the line that now marks
            // the selection.
            forget_cursor();
            break;
        case 1: {
            nb_select = 2;
            const int d = x - mark;
            if (d == 0) break;
            Hide_mouse();
            setwritemode(COPY_PUT);
            // The left of the two marks becomes the first index, and the scale stretches the
            // marked width over the view: a 480-pixel view with marks 120 apart gives 480 / 120 =
            // 4 times base_xscale, the quotient taken in whole numbers.
            first = static_cast<unsigned long>(index_at(d > 0 ? mark : x));
            set_xscale(base_xscale * ((right - left) / std::abs(d)));
            forget_cursor();
            // Redrawn in COPY_PUT so the trace overwrites both mark lines; XOR mode is restored
            // for the cursor.
            Show();
            setwritemode(XOR_PUT);
            Show_mouse();
            break;
        }
        default:
            // A third click returns to the whole record: first index 0 and base scale 1, which
            // also drops any zoom set_zoom applied.
            nb_select = 0;
            forget_cursor();
            first = 0;
            base_xscale = 1.0;
            set_xscale(1.0);
            setwritemode(COPY_PUT);
            Show();
            setwritemode(XOR_PUT);
            break;
    }
}

// Returns 0 on a left click outside the view and 1 on Esc or on a right click with no half-made
// selection; otherwise it keeps tracking the mouse.
int nbdiag::Click() {
    const int saved_colour = getcolor();
    setwritemode(XOR_PUT);
    int mark = -1;
    // An unfinished selection is dropped: its mark line erased.
    auto drop_mark = [&] {
        if (nb_select != 1) return;
        nb_select = 0;
        Hide_mouse();
        // Drawing the mark line again in XOR mode erases it.
        line(mark, top, mark, botton);
        Show_mouse();
    };
    auto leave = [&](int result) {
        setwritemode(COPY_PUT);
        setcolor(saved_colour);
        Show_mouse();
        return result;
    };
    for (;;) {
        int x = 0, y = 0;
        if (Left_Pressed()) {
            Get_XY(x, y);
            while (Left_Pressed()) idle(platform::IdleReason::InputWait);
            if (!(left < x && x < right && top < y && y < botton)) {
                drop_mark();
                return leave(0);
            }
            select(x, mark);
        }
        setcolor(LIGHTGREEN);
        int dx = 0, dy = 0;
        while (motion(dx, dy) && !Left_Pressed()) {
            Get_XY(x, y);
            if (left < x && x < right && x != cursor_x) {
                Hide_mouse();
                move_line(cursor_x, x);
                cursor_x = static_cast<short>(x);
                cursor_y = static_cast<short>(y);
                const short n = index_at(x);
                if (n >= 0 && static_cast<unsigned long>(n) < last_index) show_values(static_cast<unsigned long>(n));
                Show_mouse();
            }
        }
        if (nb_escape()) {
            drop_mark();
            return leave(1);
        }
        if (Right_Pressed()) {
            while (Right_Pressed()) idle(platform::IdleReason::InputWait);
            // The right button drops an unfinished selection, else leaves.
            if (nb_select != 1) return leave(1);
            drop_mark();
        }
        idle(platform::IdleReason::InputWait);
    }
}
