// The pixel store of the screen and the drawing state of the graphics
// library (colours, fill, line, write mode, text style, current position,
// viewport). One process-wide Surface; initgraph resets it.
#pragma once
#include <cstdint>
#include "platform/graphics/graphics.h"

namespace graphics {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Library error codes reported by graphresult().
enum GraphResult { grOk = 0, grNotDetected = -2, grError = -11 };

struct GraphState {
    int color = WHITE;
    int bkcolor = BLACK;
    int fill_style = SOLID_FILL;
    int fill_color = WHITE;
    std::uint8_t user_pattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    int line_style = SOLID_LINE;
    unsigned line_pattern = 0xFFFF;  // bit 15 is the first pixel of a line
    int thickness = NORM_WIDTH;
    int write_mode = COPY_PUT;
    int font = DEFAULT_FONT;
    int direction = HORIZ_DIR;
    int charsize = 1;
    int hjust = LEFT_TEXT;
    int vjust = TOP_TEXT;
    int cp_x = 0;  // current position, relative to the viewport
    int cp_y = 0;
    viewporttype vp{0, 0, kWidth - 1, kHeight - 1, 1};
    int result = grOk;
};

class Surface {
public:
    Surface();

    // Absolute screen coordinates, no checks beyond the screen bounds.
    std::uint8_t at(int x, int y) const { return px_[y * kWidth + x]; }
    void set(int x, int y, std::uint8_t c) { px_[y * kWidth + x] = c & 0x0F; }
    std::uint8_t* data() { return px_; }
    const std::uint8_t* data() const { return px_; }

    GraphState& state() { return st_; }
    const GraphState& state() const { return st_; }

    // Viewport-relative point to absolute; false when it falls outside the
    // viewport (clipping on) or outside the screen.
    bool to_screen(int& x, int& y) const;

    // The library's start-up state and a cleared screen.
    void reset();
    void clear(std::uint8_t c);

    // Bumped by every operation that changes pixels or the palette, so a
    // window knows when to present again.
    void touch() { ++version_; }
    std::uint64_t version() const { return version_; }

    // RGB of a palette index as displayed: index 0 shows the background
    // colour (setbkcolor reprograms palette entry 0, as on the EGA/VGA).
    void rgb(int index, std::uint8_t out[3]) const;

private:
    std::uint8_t px_[kWidth * kHeight];
    GraphState st_;
    std::uint64_t version_ = 0;
};

// RGB of the 16 standard EGA/VGA colours.
void ega_rgb(int color, std::uint8_t out[3]);

} // namespace graphics
