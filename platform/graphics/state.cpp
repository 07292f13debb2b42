// Setters and getters of the drawing state.
#include <cstring>

#include "platform/graphics/surface.h"

using graphics::GraphState;
using graphics::surface;

namespace {
// Every accessor goes through the process-wide surface, so these functions share one state with
// the drawing code and with the reset done by initgraph.
GraphState& st() { return surface().state(); }
// A failing setter returns normally; the error waits in the state until graphresult reads it.
void fail() { st().result = graphics::grError; }
} // namespace

int graphresult() {
    int r = st().result;
    // Reading the result clears it, so a second call right after an error returns grOk.
    st().result = graphics::grOk;
    return r;
}

int getmaxx() { return graphics::kWidth - 1; }
int getmaxy() { return graphics::kHeight - 1; }

// Colours are kept to the 16 palette indices. No pixel changes here, so the surface is not
// touched.
void setcolor(int color) { st().color = color & 0x0F; }
int getcolor() { return st().color; }

void setbkcolor(int color) {
    st().bkcolor = color & 0x0F;
    // Touched because index 0 is displayed as the background colour, so every pixel of index 0
    // changes on screen.
    surface().touch();
}
int getbkcolor() { return st().bkcolor; }

void setfillstyle(int pattern, int color) {
    // USER_FILL selects the pattern last given to setfillpattern.
    if (pattern < EMPTY_FILL || pattern > USER_FILL) return fail();
    st().fill_style = pattern;
    st().fill_color = color & 0x0F;
}

void getfillsettings(fillsettingstype* fs) {
    fs->pattern = st().fill_style;
    fs->color = st().fill_color;
}

void getfillpattern(char* pattern) { std::memcpy(pattern, st().user_pattern, 8); }

void setfillpattern(const char* pattern, int color) {
    std::memcpy(st().user_pattern, pattern, 8);
    st().fill_style = USER_FILL;
    st().fill_color = color & 0x0F;
}

void setlinestyle(int style, unsigned pattern, int thickness) {
    static constexpr unsigned kPatterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
    if (style < SOLID_LINE || style > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH))
        return fail();
    st().line_style = style;
    // Preset patterns are indexed by style; a user pattern keeps only its low 16 bits.
    st().line_pattern = style == USERBIT_LINE ? (pattern & 0xFFFF) : kPatterns[style];
    st().thickness = thickness;
}

void getlinesettings(linesettingstype* ls) {
    ls->linestyle = st().line_style;
    ls->upattern = st().line_pattern;
    ls->thickness = st().thickness;
}

void setwritemode(int mode) {
    if (mode != COPY_PUT && mode != XOR_PUT) return fail();
    st().write_mode = mode;
}

void settextstyle(int font, int direction, int charsize) {
    // Only the 8x8 bitmap font exists; other fonts fall back to it.
    st().font = DEFAULT_FONT;
    st().direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
    // Direction and size are applied even for an unknown font, which still records grError: a size
    // of 0 becomes 1 and 15 becomes 10.
    st().charsize = charsize < 1 ? 1 : (charsize > 10 ? 10 : charsize);
    if (font != DEFAULT_FONT) fail();
}

void settextjustify(int horiz, int vert) {
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) return fail();
    st().hjust = horiz;
    st().vjust = vert;
}

int getx() { return st().cp_x; }
int gety() { return st().cp_y; }

void moveto(int x, int y) {
    st().cp_x = x;
    st().cp_y = y;
}

void setviewport(int left, int top, int right, int bottom, int clip) {
    if (left < 0 || top < 0 || right >= graphics::kWidth || bottom >= graphics::kHeight || left > right ||
        top > bottom)
        return fail();
    st().vp = viewporttype{left, top, right, bottom, clip};
    // The current position is relative to the viewport, so a new viewport puts it at its own
    // top-left corner.
    moveto(0, 0);
}

void getviewsettings(viewporttype* vp) { *vp = st().vp; }
