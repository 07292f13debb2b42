/*
 * These tests check the default 8x8 bitmap text: the sizes that textwidth/textheight report, the
 * glyph shapes drawn by outtextxy, justification, the pen advance of outtext, and transparent text
 * backgrounds. glyph_at expands each font bit into an s-by-s block and checks it with getpixel, so
 * every test can use it at any size.
 */
#include "graphics_fixture.h"

#include "platform/graphics/font8x8.h"

using Text = GraphicsTest;

namespace {
// Compares the screen block at (x, y) with the font's glyph of c at size s.
::testing::AssertionResult glyph_at(int x, int y, unsigned char c, int s, int colour) {
    for (int r = 0; r < 8 * s; ++r)
        for (int col = 0; col < 8 * s; ++col) {
            // Screen row r reads font row r/s, and screen column col reads bit 0x80>>(col/s), with
            // the leftmost pixel as the top bit. At size 2, pixel (3,5) reads font row 2, bit
            // 0x40. A pixel must have exactly this colour where the bit is set and any other
            // colour where it is clear.
            const bool set = graphics::font8x8[c][r / s] & (0x80 >> (col / s));
            const int px = getpixel(x + col, y + r);
            if ((px == colour) != set)
                return ::testing::AssertionFailure() << "pixel " << col << "," << r << " of '" << c << "'";
        }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST_F(Text, SizesFollowTheCharacterSize) {
    struct Case {
        const char* text;
        int size;
        int width, height;
    };
    // Each character is 8*size wide, and the height is 8*size even for an empty string. For
    // example, "ab" at size 3 is 2*8*3 = 48 wide and 24 high.
    const Case cases[] = {{"", 1, 0, 8}, {"H", 1, 8, 8}, {"Hello", 1, 40, 8}, {"Hello", 2, 80, 16}, {"ab", 3, 48, 24}};
    for (const auto& c : cases) {
        settextstyle(DEFAULT_FONT, HORIZ_DIR, c.size);
        EXPECT_EQ(textwidth(c.text), c.width) << c.text << " size " << c.size;
        EXPECT_EQ(textheight(c.text), c.height) << c.text << " size " << c.size;
    }
}

TEST_F(Text, FontHasVisibleGlyphsForPrintableAscii) {
    // Every printable character from 0x21 to 0x7E needs at least one set bit. The space glyph must
    // be blank.
    for (int c = 0x21; c < 0x7F; ++c) {
        int bits = 0;
        for (int r = 0; r < 8; ++r) bits |= graphics::font8x8[c][r];
        EXPECT_NE(bits, 0) << "character " << static_cast<char>(c);
    }
    for (int r = 0; r < 8; ++r) EXPECT_EQ(graphics::font8x8[' '][r], 0);
}

TEST_F(Text, OuttextxyDrawsGlyphsTopLeftInTheCurrentColour) {
    setcolor(YELLOW);
    outtextxy(100, 50, "AB");
    EXPECT_TRUE(glyph_at(100, 50, 'A', 1, YELLOW));
    EXPECT_TRUE(glyph_at(108, 50, 'B', 1, YELLOW));
}

TEST_F(Text, LargerSizesScaleEachFontPixel) {
    setcolor(WHITE);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    outtextxy(10, 10, "g");
    EXPECT_TRUE(glyph_at(10, 10, 'g', 2, WHITE));
}

TEST_F(Text, JustificationMovesTheReferencePoint) {
    struct Case {
        int h, v;
        int left, top;
    };
    // "AB" is 16 x 8 pixels, drawn for the reference point (200, 100).
    const Case cases[] = {
        {LEFT_TEXT, TOP_TEXT, 200, 100},   {CENTER_TEXT, TOP_TEXT, 192, 100}, {RIGHT_TEXT, TOP_TEXT, 184, 100},
        {LEFT_TEXT, CENTER_TEXT, 200, 96}, {LEFT_TEXT, BOTTOM_TEXT, 200, 92},
    };
    for (const auto& c : cases) {
        cleardevice();
        setcolor(WHITE);
        settextjustify(c.h, c.v);
        outtextxy(200, 100, "AB");
        EXPECT_TRUE(glyph_at(c.left, c.top, 'A', 1, WHITE)) << c.h << "," << c.v;
    }
}

TEST_F(Text, OuttextAdvancesOnlyLeftJustifiedHorizontalText) {
    moveto(10, 20);
    outtext("abc");
    // "abc" is 3*8 = 24 pixels wide, so the pen moves from x 10 to 34 while y stays the same.
    // Under centre justification outtext leaves it at 34.
    EXPECT_EQ(getx(), 34);
    EXPECT_EQ(gety(), 20);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtext("abc");
    EXPECT_EQ(getx(), 34);
}

TEST_F(Text, TextDoesNotPaintItsBackground) {
    setfillstyle(SOLID_FILL, BLUE);
    bar(0, 0, 50, 20);
    setcolor(WHITE);
    outtextxy(0, 0, "-");
    // The cell of '-' may hold only the blue bar and white glyph pixels. Blue must remain, so
    // clear font bits keep the background instead of painting over it.
    EXPECT_EQ(count(0, 0, 7, 7, BLUE) + count(0, 0, 7, 7, WHITE), 64);
    EXPECT_GT(count(0, 0, 7, 7, BLUE), 0);
}
