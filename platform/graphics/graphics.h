// The 640x480 16-colour graphics surface with the operations the screens
// use, in the classic PC graphics library's semantics: inclusive bar corners,
// line honouring the write mode (copy / exclusive-or) and bar not, line width
// 1 or 3, getimage/putimage/imagesize, the default 8x8 font, viewport and
// current position. The pixels live in a Surface (palette indices 0..15);
// a backend (SDL window or headless) shows it.
#pragma once
#include <cstdint>

enum graphics_colors {
    BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};
enum graphics_drivers { DETECT = 0, VGA = 9 };
enum graphics_modes { VGAHI = 2 };
enum fill_patterns {
    EMPTY_FILL, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL,
    LTBKSLASH_FILL, HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL,
    CLOSE_DOT_FILL, USER_FILL
};
enum putimage_ops { COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT };
enum line_styles { SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE };
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum font_names { DEFAULT_FONT = 0 };
enum text_directions { HORIZ_DIR = 0, VERT_DIR = 1 };
enum text_just { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

struct fillsettingstype { int pattern; int color; };
struct viewporttype { int left, top, right, bottom, clip; };
struct linesettingstype { int linestyle; unsigned upattern; int thickness; };

void initgraph(int* driver, int* mode, const char* path);
void closegraph();
int graphresult();
int getmaxx();
int getmaxy();

void setcolor(int color);
int getcolor();
// The background is palette entry 0: pixels of index 0 show this colour
// (getpixel still reads 0), as on the EGA/VGA.
void setbkcolor(int color);
int getbkcolor();
void setfillstyle(int pattern, int color);
void getfillsettings(fillsettingstype* fs);
void getfillpattern(char* pattern);          // 8 bytes
void setfillpattern(const char* pattern, int color);
void setlinestyle(int style, unsigned pattern, int thickness);
void getlinesettings(linesettingstype* ls);
void setwritemode(int mode);                 // COPY_PUT or XOR_PUT

void bar(int left, int top, int right, int bottom);
void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
void rectangle(int left, int top, int right, int bottom);
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
void circle(int x, int y, int radius);
void putpixel(int x, int y, int color);
int getpixel(int x, int y);
// Image buffers: two 16-bit words (width - 1, height - 1), then one byte
// per pixel, row by row. imagesize gives the full size, even past 64 KiB.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* buf);
void putimage(int left, int top, const void* buf, int op);

void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void outtextxy(int x, int y, const char* text);
void outtext(const char* text);
int textwidth(const char* text);
int textheight(const char* text);

int getx();
int gety();
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype* vp);
void cleardevice();

namespace graphics {

// Pixel store of the screen: 640x480 palette indices.
class Surface;
Surface& surface();

// Four-plane view for the screen save file: plane p byte (row*80 + col/8),
// most significant bit the leftmost pixel.
void read_plane(int plane, std::uint8_t* out38400);
void write_plane(int plane, const std::uint8_t* in38400);

// Backend selection (before initgraph): a window or none.
enum class Backend { Sdl, Headless };
// False with a message on stderr when the backend cannot start (no display).
bool select_backend(Backend b);
// Writes the screen as an RGB PNG. False on failure.
bool write_png(const char* path);

} // namespace graphics
