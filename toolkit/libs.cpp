// Drawing helpers: bevels, panels, number texts, text on a cleared
// background, the Alt-key test.
#include "toolkit/libs.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bios.h"
#include "platform/graphics/graphics.h"
#include "toolkit/ecvt_digits.h"
#include "toolkit/mouse.h"

// Side 1 draws vertically downward and 2 horizontally rightward, each step moving inward. Sides 3
// and 4 step left and up from (x, y). Each step shortens the line by one pixel at both ends. For n
// 2 on side 2, the lines are (x, y)-(x + len, y) and (x + 1, y + 1)-(x + len - 1, y + 1), giving
// mitred corners.
void m_line(int x, int y, int len, int n, int side) {
    if (side < 1 || side > 4) return;
    mouse_hidden hide;
    for (int m = 0; m < n; ++m) {
        switch (side) {
            case 1: line(x + m, y + m, x + m, y + len - m); break;
            case 2: line(x + m, y + m, x + len - m, y + m); break;
            case 3: line(x - m, y + m, x - m, y + len - m); break;
            case 4: line(x + m, y - m, x + len - m, y - m); break;
        }
    }
}

void drawbox(int x1, int y1, int x2, int y2, int width, int sunken) {
    mouse_hidden hide;
    // A raised box has white top and left edges and dark grey bottom and right edges; sunken swaps
    // the two colours.
    const int light = sunken ? DARKGRAY : WHITE;
    const int dark = sunken ? WHITE : DARKGRAY;
    setcolor(light);
    // The top and left bevels grow inward from (x1, y1); the right bevel grows leftward from x2
    // and the bottom bevel upward from y2.
    m_line(x1, y1, x2 - x1, width, 2);
    m_line(x1, y1, y2 - y1, width, 1);
    setcolor(dark);
    m_line(x2, y1, y2 - y1, width, 3);
    m_line(x1, y2, x2 - x1, width, 4);
}

void shadow(int x1, int y1, int x2, int y2, int d, int sunken) {
    mouse_hidden hide;
    setfillstyle(SOLID_FILL, BLACK);
    // The black offset block is drawn first, so the panel covers all of it except a d-pixel strip
    // right and below.
    bar(x1 + d, y1 + d, x2 + d, y2 + d);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(x1, y1, x2, y2);
    drawbox(x1, y1, x2, y2, 2, sunken);
    // The inner bevel, inset 5, is the opposite of the outer one. This works only when sunken is 0
    // or 1.
    drawbox(x1 + 5, y1 + 5, x2 - 5, y2 - 5, 2, 1 - sunken);
}

namespace {

// Hands the text over as a new buffer of at least len + 1 bytes.
char* new_text(const std::string& t, int len) {
    // The size is max(text length, len) + 1, zero-filled, so the result is terminated even when
    // the text exceeds len.
    const std::size_t size = (t.size() > static_cast<std::size_t>(len) ? t.size() : static_cast<std::size_t>(len)) + 1;
    char* out = new char[size];
    std::memset(out, 0, size);
    std::memcpy(out, t.data(), t.size());
    return out;
}

// Reads the ecvt digits in order; past their end come zeros.
struct digit_reader {
    const std::string& d;
    std::size_t i = 0;
    // Reads past the digits yield '0', so the text can always be padded to len.
    char next() { return i < d.size() ? d[i++] : '0'; }
};

// Steps 1 and 2 of both forms: sign and integer part.
std::string integer_part(const ecvt_result& e, double v, digit_reader& rd) {
    std::string t;
    // The sign comes from v itself, and the integer digits follow it.
    if (v < 0) t += '-';
    // With dec 0 or less, the integer part is the single digit 0.
    if (e.dec <= 0)
        t += '0';
    else
        for (int i = 0; i < e.dec; ++i) t += rd.next();
    return t;
}

// The zeros between the point and the first significant digit; they never
// make the text longer than the field.
void leading_zeros(std::string& t, const ecvt_result& e, int len) {
    // dec -2 adds two zeros after the point, as in "0.00", but never beyond len characters.
    for (int i = 0; i < -e.dec && static_cast<int>(t.size()) < len; ++i) t += '0';
}

} // namespace

char* vtos(double v, int len) {
    const ecvt_result e = ecvt_digits(v, len);
    digit_reader rd{e.digits};
    std::string t = integer_part(e, v, rd);
    // When dec reaches len, the integer part already fills the field and no point is added. With
    // digits "31400", dec 1 and len 5, the text becomes "3.140".
    if (e.dec < len) {
        t += '.';
        leading_zeros(t, e, len);
        while (static_cast<int>(t.size()) < len) t += rd.next();
    }
    return new_text(t, len);
}

char* vtos(double v, int len, int n) {
    const ecvt_result e = ecvt_digits(v, len);
    digit_reader rd{e.digits};
    std::string t = integer_part(e, v, rd);
    // n limits the digits after the point, and the text is still capped at len characters. When
    // dec reaches len, the point stays with no digits after it.
    if (n > 0) {
        t += '.';
        if (e.dec < len) {
            leading_zeros(t, e, len);
            for (int k = 0; k < n && static_cast<int>(t.size()) < len; ++k) t += rd.next();
        }
    }
    return new_text(t, len);
}

int gprintf(int x, int y, const char* format, ...) {
    // The formatted text is cut to 127 characters.
    char text[128];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return text_on_grey(x, y, text);
}

int text_on_grey(int x, int y, const char* text) {
    // An empty text returns before the cursor is hidden or any fill setting is touched.
    if (text[0] == '\0') return 0;
    mouse_hidden hide;
    fillsettingstype saved;
    getfillsettings(&saved);
    char pattern[8];
    // A user pattern has to be read on its own because setfillstyle cannot set it back.
    if (saved.pattern == USER_FILL) getfillpattern(pattern);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    // The background covers the text's width and 5/4 of the height of "H".
    bar(x, y, x + textwidth(text), y + textheight("H") * 5 / 4);
    if (saved.pattern == USER_FILL)
        setfillpattern(pattern, saved.color);
    else
        setfillstyle(saved.pattern, saved.color);
    outtextxy(x, y, text);
    return static_cast<int>(std::strlen(text));
}

// Bit 3 of the BIOS shift flags is set while Alt is held.
int altkey() { return bioskey(2) & 0x08; }
