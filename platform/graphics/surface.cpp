/*
 * Holds the single process-wide screen and drawing state, and maps palette indices and viewport
 * points to what is displayed.
 */
#include "platform/graphics/surface.h"

#include <cstring>

namespace graphics {

namespace {
// The 16 colours of the standard EGA/VGA palette (6-bit DAC values scaled
// to 8 bits: 0x2A -> 0xAA, 0x15 -> 0x55, 0x3F -> 0xFF).
constexpr std::uint8_t kEga[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
} // namespace

void ega_rgb(int color, std::uint8_t out[3]) {
    // The mask keeps any int within the 16 table rows.
    std::memcpy(out, kEga[color & 0x0F], 3);
}

Surface::Surface() { std::memset(px_, 0, sizeof px_); }

bool Surface::to_screen(int& x, int& y) const {
    const viewporttype& vp = st_.vp;
    // With clipping off, only the screen bounds count: in a viewport whose left edge is 100, x -5
    // becomes 95 and is drawn.
    if (vp.clip && (x < 0 || y < 0 || x > vp.right - vp.left || y > vp.bottom - vp.top)) return false;
    x += vp.left;
    y += vp.top;
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight;
}

void Surface::reset() {
    st_ = GraphState{};
    clear(0);
}

void Surface::clear(std::uint8_t c) {
    std::memset(px_, c & 0x0F, sizeof px_);
    touch();
}

void Surface::rgb(int index, std::uint8_t out[3]) const {
    ega_rgb(index == 0 ? st_.bkcolor : index, out);
}

Surface& surface() {
    // A function-local static: it is built on first use and shared by every caller.
    static Surface s;
    return s;
}

} // namespace graphics
