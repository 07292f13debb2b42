// Filled bars, lines, rectangles, circles and pixels.
#include <algorithm>
#include <utility>

#include "platform/graphics/stroke.h"
#include "platform/graphics/surface.h"

using graphics::Stroke;
using graphics::surface;

namespace {

// The library's predefined fill patterns, 8 rows of 8 pixels, most
// significant bit leftmost; anchored to screen coordinates.
constexpr std::uint8_t kFillPatterns[USER_FILL][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EMPTY_FILL
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SOLID_FILL
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LINE_FILL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LTSLASH_FILL
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SLASH_FILL
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BKSLASH_FILL
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LTBKSLASH_FILL
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HATCH_FILL
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHATCH_FILL
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // INTERLEAVE_FILL
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WIDE_DOT_FILL
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CLOSE_DOT_FILL
};

// Viewport-relative rectangle to screen coordinates, clipped to the
// viewport (clipping on) and the screen. False when nothing is left.
bool clip_rect(int& l, int& t, int& r, int& b) {
    // Normalises the corners first, clips to the viewport in viewport coordinates, then adds the
    // viewport origin and clips to the screen. Example: with viewport (100,50)-(299,149) and
    // clipping on, rectangle (-10,20)-(500,30) gets left 0 and right min(500, 199) = 199, which
    // gives screen (100,70)-(299,80).
    const viewporttype& vp = surface().state().vp;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (vp.clip) {
        l = std::max(l, 0);
        t = std::max(t, 0);
        r = std::min(r, vp.right - vp.left);
        b = std::min(b, vp.bottom - vp.top);
    }
    // The screen clip applies even with clipping off, so the writes below stay inside the pixel
    // array.
    l = std::max(l + vp.left, 0);
    t = std::max(t + vp.top, 0);
    r = std::min(r + vp.left, graphics::kWidth - 1);
    b = std::min(b + vp.top, graphics::kHeight - 1);
    return l <= r && t <= b;
}

} // namespace

// Filled with the fill pattern and colour (clear pattern bits take the
// background, index 0); always written in copy mode, whatever the write mode.
void bar(int left, int top, int right, int bottom) {
    auto& s = surface();
    if (!clip_rect(left, top, right, bottom)) return;
    const auto& st = s.state();
    // fill_style must be USER_FILL or index a row of kFillPatterns.
    const std::uint8_t* pat = st.fill_style == USER_FILL ? st.user_pattern : kFillPatterns[st.fill_style];
    const std::uint8_t fg = static_cast<std::uint8_t>(st.fill_color);
    for (int y = top; y <= bottom; ++y) {
        // The pattern row comes from the screen y and the bit from the screen x, so neighbouring
        // bars line up. HATCH_FILL at y = 9 uses 0x88, which sets the pixels where x & 7 is 0 or
        // 4.
        const std::uint8_t row = pat[y & 7];
        std::uint8_t* p = s.data() + y * graphics::kWidth;
        // A solid row is filled in one call.
        if (row == 0xFF) {
            std::fill(p + left, p + right + 1, fg);
        } else {
            for (int x = left; x <= right; ++x) p[x] = (row & (0x80 >> (x & 7))) ? fg : 0;
        }
    }
    s.touch();
}

// The outline and depth edges go through Stroke, so unlike the fill they follow the write mode and
// line style. Depth 10 on (10,20)-(50,60) adds an edge from (50,60) to (60,50) and a back edge up
// to (60,10); topflag adds the top face.
void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    bar(left, top, right, bottom);
    Stroke st(surface());
    st.line(left, top, right, top);
    st.line(right, top, right, bottom);
    st.line(right, bottom, left, bottom);
    st.line(left, bottom, left, top);
    if (depth == 0) return;
    st.line(right, bottom, right + depth, bottom - depth);
    st.line(right + depth, bottom - depth, right + depth, top - depth);
    if (topflag) {
        st.line(right, top, right + depth, top - depth);
        st.line(left, top, left + depth, top - depth);
        st.line(left + depth, top - depth, right + depth, top - depth);
    }
}

void rectangle(int left, int top, int right, int bottom) {
    Stroke st(surface());
    st.line(left, top, right, top);
    st.line(right, top, right, bottom);
    st.line(right, bottom, left, bottom);
    st.line(left, bottom, left, top);
}

void line(int x1, int y1, int x2, int y2) {
    Stroke st(surface());
    st.line(x1, y1, x2, y2);
}

// Draws from the current position, then moves that position to the end point.
void lineto(int x, int y) {
    auto& s = surface().state();
    line(s.cp_x, s.cp_y, x, y);
    s.cp_x = x;
    s.cp_y = y;
}

// Midpoint circle; a thick circle adds the rings one pixel inside and out.
void circle(int xc, int yc, int radius) {
    Stroke st(surface());
    const bool thick = surface().state().thickness == THICK_WIDTH;
    // A thick circle runs r from radius - 1 to radius + 1, and negative r is skipped, so a thick
    // circle of radius 0 draws rings 0 and 1.
    for (int r = thick ? radius - 1 : radius; r <= (thick ? radius + 1 : radius); ++r) {
        if (r < 0) continue;
        // err is the midpoint decision term: y grows at every step, x shrinks only when err is not
        // negative, and the eight mirrored points cover all octants.
        int x = r, y = 0, err = 1 - r;
        while (x >= y) {
            const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
            for (auto& p : pts) st.plot(xc + p[0], yc + p[1]);
            ++y;
            if (err < 0) {
                err += 2 * y + 1;
            } else {
                --x;
                err += 2 * (y - x) + 1;
            }
        }
    }
}

void putpixel(int x, int y, int color) {
    auto& s = surface();
    // to_screen moves x and y into screen coordinates and returns false when the pixel is clipped
    // away.
    if (!s.to_screen(x, y)) return;
    s.set(x, y, static_cast<std::uint8_t>(color));
    s.touch();
}

// Only the screen bounds apply here, not the viewport clip, so pixels outside the viewport can
// still be read; pixels off the screen read 0.
int getpixel(int x, int y) {
    auto& s = surface();
    const viewporttype& vp = s.state().vp;
    x += vp.left;
    y += vp.top;
    if (x < 0 || y < 0 || x >= graphics::kWidth || y >= graphics::kHeight) return 0;
    return s.at(x, y);
}

void cleardevice() {
    auto& s = surface();
    // Fills with index 0, the background, and resets the current position to (0,0); the viewport
    // setting is not changed here.
    s.clear(0);
    s.state().cp_x = 0;
    s.state().cp_y = 0;
}
