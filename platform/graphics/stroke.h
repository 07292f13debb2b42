// Collects the pixels of one line-drawn figure and writes them in the
// current write mode. In exclusive-or mode every pixel is flipped once even
// where the figure meets itself (rectangle corners, thick lines, circle
// octant seams), so drawing the same figure twice restores the screen.
#pragma once
#include <vector>

#include "platform/graphics/surface.h"

namespace graphics {

class Stroke {
public:
    explicit Stroke(Surface& s);
    ~Stroke();
    Stroke(const Stroke&) = delete;
    Stroke& operator=(const Stroke&) = delete;

    // Viewport-relative point, clipped.
    void plot(int x, int y);
    // One line with the current line style and thickness.
    void line(int x1, int y1, int x2, int y2);

private:
    Surface& s_;
    int color_;
    bool xor_;
    std::vector<int> pending_;
};

} // namespace graphics
