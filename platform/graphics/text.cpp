// Text in the default 8x8 bitmap font: outtextxy, outtext, text sizes.
#include <cstring>
#include <utility>

#include "platform/graphics/font8x8.h"
#include "platform/graphics/surface.h"

using graphics::surface;

namespace {

// Draws text with its top-left corner at (x, y), viewport-relative, in the
// current colour; clear font bits are left untouched.
void draw_text(int x, int y, const char* text) {
    auto& s = surface();
    const auto& st = s.state();
    const int size = st.charsize;
    const std::uint8_t color = static_cast<std::uint8_t>(st.color);
    const bool vertical = st.direction == VERT_DIR;
    const int n = static_cast<int>(std::strlen(text));
    for (int i = 0; i < n; ++i) {
        const unsigned char* glyph = graphics::font8x8[static_cast<unsigned char>(text[i])];
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                if (!(glyph[row] & (0x80 >> col))) continue;
                // Vertical text reads bottom to top: each glyph turned a
                // quarter to the left, characters stacked upward.
                int gx, gy;
                if (vertical) {
                    gx = x + row * size;
                    gy = y + (n - i) * 8 * size - 1 - col * size - (size - 1);
                } else {
                    gx = x + (i * 8 + col) * size;
                    gy = y + row * size;
                }
                for (int dy = 0; dy < size; ++dy)
                    for (int dx = 0; dx < size; ++dx) {
                        int px = gx + dx, py = gy + dy;
                        if (s.to_screen(px, py)) s.set(px, py, color);
                    }
            }
        }
    }
    s.touch();
}

// Top-left corner of the text for the reference point (x, y) under the
// current justification.
void justify(int& x, int& y, const char* text) {
    const auto& st = surface().state();
    int w = textwidth(text), h = textheight(text);
    if (st.direction == VERT_DIR) std::swap(w, h);
    if (st.hjust == CENTER_TEXT) x -= w / 2;
    else if (st.hjust == RIGHT_TEXT) x -= w;
    if (st.vjust == CENTER_TEXT) y -= h / 2;
    else if (st.vjust == BOTTOM_TEXT) y -= h;
}

} // namespace

void outtextxy(int x, int y, const char* text) {
    justify(x, y, text);
    draw_text(x, y, text);
}

// Draws at the current position; the position moves past the text only for
// horizontal, left-justified text, as in the classic library.
void outtext(const char* text) {
    auto& st = surface().state();
    outtextxy(st.cp_x, st.cp_y, text);
    if (st.direction == HORIZ_DIR && st.hjust == LEFT_TEXT) st.cp_x += textwidth(text);
}

int textwidth(const char* text) {
    return 8 * static_cast<int>(std::strlen(text)) * surface().state().charsize;
}

int textheight(const char*) { return 8 * surface().state().charsize; }
