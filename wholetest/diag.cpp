#include "wholetest/diag.h"

#include <cmath>
#include <cstdint>

#include "platform/graphics/graphics.h"
#include "toolkit/libs.h"
#include "toolkit/mouse.h"

namespace {

// The start of a range rounded outward to a whole number of steps at or
// below 0 (a range that starts above 0 starts at 0).
double floor_to_step(double lo, double step) {
    if (lo >= 0) return 0.0;
    return -step * std::ceil(-lo / step - 1e-9);
}

// The end of a range rounded up to whole steps, a value within a tenth of a
// step above a whole step taken as that step; a range that ends below 0
// ends at 0.
double ceil_to_step(double hi, double step) {
    if (hi <= 0) return 0.0;
    return step * std::trunc((hi + step * 0.9) / step);
}

// Pixels per step of a range over `pixels`; the whole width when the range
// is empty.
short pixels_per_step(int pixels, double step, double lo, double hi) {
    const double span = hi - lo;
    if (!(span > 0)) return static_cast<short>(pixels);
    const double p = std::trunc(pixels * step / span);
    return static_cast<short>(p < 1 ? 1 : p);
}

// Draws a vtos text at (x, y) and releases it.
void label(int x, int y, char* text, bool centre_x, bool right_x, bool centre_y) {
    if (centre_x) x -= textwidth(text) / 2;
    if (right_x) x -= textwidth(text);
    if (centre_y) y -= textheight(text) / 2;
    outtextxy(x, y, text);
    delete[] text;
}

} // namespace

diag::diag(int l, int t, int r, int b, double x0, double x1, double y0, double y1)
    : Tuxobj(static_cast<unsigned short>(l), static_cast<unsigned short>(t), static_cast<unsigned short>(r),
             static_cast<unsigned short>(b)),
      xmin(x0), xmax(x1), xstep(1), ymin(y0), ymax(y1), ystep(1), px(1), py(1) {
    id = 0;
}

void diag::setxrange(double lo, double hi) {
    xmin = lo;
    xmax = hi;
}

void diag::setyrange(double lo, double hi) {
    ymin = lo;
    ymax = hi;
}

void diag::setystep(double step) { ystep = step; }

void diag::chgxrange() {
    const auto d = static_cast<std::int16_t>(std::trunc(xmax - xmin));
    auto w = [this](double s) { return (xmin - xmin / s) + xmax - xmax / s; };
    if (d <= 6) xstep = 0.5;
    else if (d <= 13) xstep = 1;
    else if (d <= 24) xstep = w(2.0) > w(2.5) ? 2.5 : 2.0;
    else if (d <= 50) xstep = 5.0;
    else if (d <= 109) xstep = 10.0;
    else if (d <= 240) xstep = w(20) > w(25) ? 25 : 20;
    else if (d <= 249) xstep = 25.0;
    else xstep = 50.0;
    if (xstep != 1) {
        xmin = floor_to_step(xmin, xstep);
        xmax = ceil_to_step(xmax, xstep);
    }
    px = pixels_per_step(right - left, xstep, xmin, xmax);
}

void diag::chgyrange() {
    ymin = floor_to_step(ymin, ystep);
    ymax = ceil_to_step(ymax, ystep);
    py = pixels_per_step(botton - top, ystep, ymin, ymax);
}

void diag::drawbase() {
    mouse_hidden hide;
    setfillstyle(SOLID_FILL, BLUE);
    bar(left, top, right, botton);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(LIGHTGRAY);
    int n = 0;
    for (int x = left + px; x <= right; x += px, ++n) {
        line(x, top, x, botton);
        const int steps = static_cast<std::int16_t>((x - left) / px);
        label(x, botton + (n % 2 == 0 ? 5 : 13), vtos(steps * xstep + xmin, 3, 2), true, false, false);
    }
    for (int y = top; y <= botton; y += py) {
        line(left, y, right, y);
        const int steps = static_cast<std::int16_t>((y - top) / py);
        label(left - 2, y, vtos(ymax - steps * ystep, 4, 2), false, true, true);
    }
    setcolor(WHITE);
    rectangle(left, top, right, botton);
    label(left, botton + 13, vtos(xmin, 4), true, false, false);
}

namespace {
// A screen coordinate; far-off points (a reach of thousands of ohms, a
// value that is no number) are held at the edge of the 16-bit range.
int to_pixel(double v) {
    if (!(v > -32768)) return -32768;
    if (!(v < 32767)) return 32767;
    return static_cast<int>(std::trunc(v));
}
} // namespace

int diag::screen_x(double x) const { return to_pixel(left + px / xstep * (x - xmin)); }

int diag::screen_y(double y) const { return to_pixel(botton - py / ystep * (y - ymin)); }

void diag::putline(double x1, double y1, double x2, double y2, int colour) {
    mouse_hidden hide;
    const int previous = getcolor();
    setcolor(colour);
    line(screen_x(x1), screen_y(y1), screen_x(x2), screen_y(y2));
    setcolor(previous);
}

void diag::putdot(double x, double y, int colour, int size) {
    mouse_hidden hide;
    const int previous = getcolor();
    setcolor(colour);
    const int X = screen_x(x), Y = screen_y(y);
    line(X - size, Y, X + size, Y);
    line(X, Y - size, X, Y + size);
    setcolor(previous);
}
