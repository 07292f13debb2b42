/*
 * Draws line figures onto the surface. The constructor takes the colour and write mode once, so a
 * later setcolor does not change a Stroke already in use. plot converts viewport points and either
 * sets the pixel at once or, in exclusive-or mode, queues its index. The destructor flips the
 * queued pixels and marks the surface changed in both modes.
 */
#include "platform/graphics/stroke.h"

#include <algorithm>
#include <cstdlib>

namespace graphics {

Stroke::Stroke(Surface& s)
    : s_(s), color_(s.state().color), xor_(s.state().write_mode == XOR_PUT) {}

Stroke::~Stroke() {
    if (xor_) {
        // Sorting and then removing duplicates makes a pixel plotted twice, such as a shared
        // corner or the overlap of a thick line, flip only once.
        std::sort(pending_.begin(), pending_.end());
        pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
        std::uint8_t* px = s_.data();
        for (int i : pending_) px[i] = (px[i] ^ color_) & 0x0F;
    }
    s_.touch();
}

void Stroke::plot(int x, int y) {
    if (!s_.to_screen(x, y)) return;
    if (xor_)
        pending_.push_back(y * kWidth + x);
    else
        s_.set(x, y, static_cast<std::uint8_t>(color_));
}

void Stroke::line(int x1, int y1, int x2, int y2) {
    const unsigned pattern = s_.state().line_pattern;
    const bool thick = s_.state().thickness == THICK_WIDTH;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // A thick line is three parallel lines, side by side across the main
    // direction of the line.
    const bool mostly_horizontal = dx >= dy;
    int err = dx - dy;
    int x = x1, y = y1;
    for (int step = 0;; ++step) {
        // Bit 15 decides the first pixel, and the pattern repeats every 16 steps: with 0xCCCC, two
        // pixels are drawn and the next two skipped.
        if (pattern & (0x8000u >> (step & 15))) {
            plot(x, y);
            if (thick) {
                if (mostly_horizontal) {
                    plot(x, y - 1);
                    plot(x, y + 1);
                } else {
                    plot(x - 1, y);
                    plot(x + 1, y);
                }
            }
        }
        if (x == x2 && y == y2) break;
        int e2 = 2 * err;
        // Bresenham step: on (0,0) to (4,2), err starts at 2, the first step moves only x, and the
        // second moves both x and y.
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace graphics
