/*
 * Provides console-style text and numeric line input on the graphics screen, driven by the current
 * drawing position. gprintf formats into a kLine buffer and draws through draw_text, which
 * advances the position. ggets reads keys from bioskey, echoing each one with a "_" cursor that it
 * erases by redrawing in LIGHTGRAY. gscanf and gscanfxy parse the line that ggets returns with
 * vsscanf.
 */
#include "viewer/gconsole.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/graphics/graphics.h"
#include "toolkit/libs.h"

namespace {

// ggets caps its room at this value, so buf[len] and its terminator stay inside a caller's buffer
// of this size.
constexpr int kLine = 152;

// Text at the current position, which moves past it.
int draw_text(const char* text) {
    const int x = getx(), y = gety();
    const int n = text_on_grey(x, y, text);
    if (n > 0) moveto(x + textwidth(text), y);
    return n;
}

// The "_" cursor at the current position, which stays where it is.
void cursor(int colour) {
    const int x = getx(), y = gety();
    const int previous = getcolor();
    setcolor(colour);
    draw_text("_");
    setcolor(previous);
    // The position returns under the cursor, so the next character drawn covers it.
    moveto(x, y);
}

int vgscanf(const char* format, va_list ap) {
    char line[kLine];
    // An empty line makes vsscanf return EOF and leaves the targets untouched.
    if (!ggets(line)) return 0;
    return std::vsscanf(line, format, ap);
}

} // namespace

int gprintf(const char* format, ...) {
    char text[kLine];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return draw_text(text);
}

int gputch(int c) {
    gprintf("%c", c);
    return c;
}

int ggetche() {
    const int c = bioskey(0) & 0xFF;
    return gputch(c);
}

char* ggets(char* buf) {
    viewporttype vp;
    getviewsettings(&vp);
    const int width = textwidth("M");
    // Room is counted in "M" widths. With a right edge 260 pixels away and 8-pixel characters,
    // room is 32, which allows 31 characters.
    int room = (vp.right - vp.left - getx()) / width;
    if (room <= 1) return nullptr;
    if (room > kLine) room = kLine;
    const int colour = getcolor();
    int len = 0;
    cursor(colour);
    for (;;) {
        const int c = bioskey(0) & 0xFF;
        if (c == '\r') {
            cursor(LIGHTGRAY);
            buf[len] = '\0';
            return buf;
        }
        if (c == '\b') {
            if (len == 0) continue;
            --len;
            // Redraws the removed character and the cursor in LIGHTGRAY to erase both, then draws
            // the cursor one cell back.
            const int x = getx() - width, y = gety();
            moveto(x, y);
            setcolor(LIGHTGRAY);
            gprintf("%c_", buf[len]);
            setcolor(colour);
            moveto(x, y);
            cursor(colour);
            continue;
        }
        if (!(std::isdigit(c) || c == '.' || c == '-' || c == '+')) continue;
        // len stops at room - 1, leaving space for the cursor and for the terminator.
        if (len >= room - 1) {
            ring_bell();
            continue;
        }
        cursor(LIGHTGRAY);
        buf[len++] = static_cast<char>(c);
        gputch(c);
        cursor(colour);
    }
}

int gscanf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = vgscanf(format, ap);
    va_end(ap);
    return n;
}

int gscanfxy(int x, int y, const char* format, ...) {
    moveto(x, y);
    va_list ap;
    va_start(ap, format);
    const int n = vgscanf(format, ap);
    va_end(ap);
    return n;
}

void ring_bell() {
    std::fputc('\a', stdout);
    std::fflush(stdout);
}
