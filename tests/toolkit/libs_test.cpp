/*
 * Checks the toolkit's drawing helpers pixel by pixel: bevelled boxes, edge lines, shadowed panels
 * and text drawn on a grey background. It also checks vtos's number texts, the Alt test on the
 * shift state, and that drawing leaves the mouse cursor shown. The fixture opens graphics for each
 * test and keeps a machine scope alive for the whole test. text_of puts a vtos result into a
 * unique_ptr<char[]>, so the buffer is released with delete[] after it has been copied into the
 * string it returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/bios.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "toolkit/libs.h"
#include "toolkit/mouse.h"

namespace {

class DrawingHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        int d = DETECT, m = 0;
        initgraph(&d, &m, "");
    }
    void TearDown() override { closegraph(); }
    platform::MachineScope machine_;
};

std::string text_of(char* p) {
    std::unique_ptr<char[]> owned(p);
    return owned.get();
}

} // namespace

// At the corners (10,30) and (50,10), where a light and a dark edge meet, the dark colour of a
// raised box wins. The inside, (30,12) and (30,20), is left unfilled and stays black.
TEST_F(DrawingHelpers, DrawboxBevelsRaisedAndSunken) {
    struct Pixel {
        int x, y;
        int raised, sunken;
    };
    // Width 2 on (10,10)-(50,30): light lines at y = 10, 11 and x = 10, 11,
    // dark at x = 50, 49 and y = 30, 29 for a raised box; swapped if sunken.
    const Pixel pixels[] = {
        {30, 10, WHITE, DARKGRAY}, {30, 11, WHITE, DARKGRAY}, {10, 20, WHITE, DARKGRAY},
        {11, 20, WHITE, DARKGRAY}, {50, 20, DARKGRAY, WHITE}, {49, 20, DARKGRAY, WHITE},
        {30, 30, DARKGRAY, WHITE}, {30, 29, DARKGRAY, WHITE}, {30, 12, BLACK, BLACK},
        {30, 20, BLACK, BLACK},    {10, 30, DARKGRAY, WHITE}, {50, 10, DARKGRAY, WHITE},
    };
    for (int sunken = 0; sunken <= 1; ++sunken) {
        cleardevice();
        drawbox(10, 10, 50, 30, 2, sunken);
        for (const auto& p : pixels)
            EXPECT_EQ(getpixel(p.x, p.y), sunken ? p.sunken : p.raised) << p.x << "," << p.y << " sunken " << sunken;
    }
}

// Sides 0 and 5 leave (10,10) black. Side 1 draws the left edge as three lines, and the third one,
// at x = 12, reaches y = 28 but not y = 29.
TEST_F(DrawingHelpers, MlineDrawsNothingForAnUnknownSide) {
    setcolor(WHITE);
    m_line(10, 10, 20, 3, 0);
    m_line(10, 10, 20, 3, 5);
    EXPECT_EQ(getpixel(10, 10), BLACK);
    m_line(10, 10, 20, 3, 1);
    EXPECT_EQ(getpixel(12, 28), WHITE) << "third line of the left edge ends at y + len - m";
    EXPECT_EQ(getpixel(12, 29), BLACK);
}

// With depth 4, the shadow reaches (124,104) and leaves (125,105) white. The outer bevel is
// raised, and the inner one, 5 pixels further in at x = 25 and x = 115, has its colours swapped.
TEST_F(DrawingHelpers, ShadowPanelHasDropShadowFaceAndOppositeInnerBevel) {
    setfillstyle(SOLID_FILL, WHITE);
    bar(0, 0, 200, 200);
    shadow(20, 20, 120, 100, 4, 0);
    EXPECT_EQ(getpixel(124, 104), BLACK) << "shadow corner";
    EXPECT_EQ(getpixel(125, 105), WHITE);
    EXPECT_EQ(getpixel(70, 60), LIGHTGRAY) << "face";
    EXPECT_EQ(getpixel(20, 60), WHITE) << "outer bevel raised";
    EXPECT_EQ(getpixel(120, 60), DARKGRAY);
    EXPECT_EQ(getpixel(25, 60), DARKGRAY) << "inner bevel sunken";
    EXPECT_EQ(getpixel(115, 60), WHITE);
}

// Without n, the text fills len characters: 3.14159 gives "3.1415", and 0 at len 7 gives
// "0.00000". 9.9999999 rounds up to 10, so the extra integer digit leaves only three decimals in
// "10.000". With n, the decimals are cut rather than rounded (1.239 gives "1.23", 0.999999 gives
// "0.999"), yet 0.05 comes out as "0.050".
TEST(Vtos, FieldTextsOfTheNumberFields) {
    struct Case {
        double v;
        int len, n;  // n < 0: the form without decimals
        const char* text;
    };
    const Case cases[] = {
        {3.14159, 6, -1, "3.1415"},  // cut after rounding to len significant digits
        {-0.05, 6, -1, "-0.050"},
        {12.5, 7, 2, "12.50"},
        {1.239, 7, 2, "1.23"},
        {0.05, 7, 2, "0.050"},
        {7, 7, 0, "7"},
        {-2.5, 7, 1, "-2.5"},
        {3, 7, 2, "3.00"},
        {0, 7, 2, "0.00"},
        {0, 7, -1, "0.00000"},
        {9.9999999, 6, -1, "10.000"},  // rounding carries into a new digit
        {100, 7, -1, "100.000"},
        {0.999999, 7, 3, "0.999"},
    };
    for (const auto& c : cases) {
        const std::string got = text_of(c.n < 0 ? vtos(c.v, c.len) : vtos(c.v, c.len, c.n));
        EXPECT_EQ(got, c.text) << c.v << " len " << c.len << " n " << c.n;
    }
}

TEST(Vtos, NumbersTooBigOrTooSmallForTheFieldStayInsideTheBuffer) {
    // More integer digits than the field: the text grows instead of writing
    // past the buffer; leading zeros never outgrow the field.
    EXPECT_EQ(text_of(vtos(123456789.0, 7)), "123456800");
    // Rounded to 7 significant digits, the number needs nine integer characters, and the form with
    // n still adds its point.
    EXPECT_EQ(text_of(vtos(123456789.0, 7, 2)), "123456800.");
    EXPECT_EQ(text_of(vtos(1e-9, 6)), "0.0000");
    EXPECT_EQ(text_of(vtos(1e-9, 7, 2)), "0.00000");
}

// "42x" is 3 characters, so the call returns 3. The grey background covers x 100 to 124, 25
// pixels, and y 100 to 110, 11 rows, which is 5/4 of the 8-pixel "H" plus the starting row. Every
// pixel in that area is grey or blue, and none outside it is touched.
TEST_F(DrawingHelpers, GprintfClearsAGreyBackgroundAndDrawsTheText) {
    setcolor(BLUE);
    EXPECT_EQ(gprintf(100, 100, "%d%s", 42, "x"), 3);
    // Background (100,100)-(124,110): width of the text, 5/4 of "H" high.
    int grey = 0, blue = 0;
    for (int y = 100; y <= 110; ++y)
        for (int x = 100; x <= 124; ++x) {
            grey += getpixel(x, y) == LIGHTGRAY;
            blue += getpixel(x, y) == BLUE;
        }
    EXPECT_EQ(grey + blue, 25 * 11);
    EXPECT_GT(blue, 0);
    EXPECT_EQ(getpixel(125, 100), BLACK);
    EXPECT_EQ(getpixel(100, 111), BLACK);
}

// An empty formatted text returns 0 and paints no background at all.
TEST_F(DrawingHelpers, GprintfWithEmptyResultDrawsNothing) {
    EXPECT_EQ(gprintf(10, 10, "%s", ""), 0);
    EXPECT_EQ(getpixel(10, 10), BLACK);
}

// Both a user pattern with its eight bytes and a built-in style must survive the grey fill that
// gprintf uses.
TEST_F(DrawingHelpers, GprintfRestoresTheFillSettingsAndUserPattern) {
    const char pat[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    setfillpattern(pat, MAGENTA);
    gprintf(0, 0, "abc");
    fillsettingstype fs;
    getfillsettings(&fs);
    EXPECT_EQ(fs.pattern, USER_FILL);
    EXPECT_EQ(fs.color, MAGENTA);
    char back[8];
    getfillpattern(back);
    EXPECT_EQ(std::string(back, 8), std::string(pat, 8));

    setfillstyle(HATCH_FILL, GREEN);
    gprintf(0, 0, "abc");
    getfillsettings(&fs);
    EXPECT_EQ(fs.pattern, HATCH_FILL);
    EXPECT_EQ(fs.color, GREEN);
}

// 300 characters come back as 127, the count of what fits in the buffer before its terminator.
TEST_F(DrawingHelpers, GprintfCutsTextAtItsBuffer) {
    const std::string longer(300, 'x');
    EXPECT_EQ(gprintf(0, 0, "%s", longer.c_str()), 127);
}

// Shift state bit 0x08 is Alt. 0x07, the shift and Ctrl bits, gives 0.
TEST_F(DrawingHelpers, AltkeyFollowsTheAltBitOfTheShiftState) {
    platform::set_shift_state(0x08);
    EXPECT_NE(altkey(), 0);
    platform::set_shift_state(0x07);
    EXPECT_EQ(altkey(), 0);
}

// drawbox, shadow and gprintf are each called while the cursor is shown, and it must still be
// shown afterwards.
TEST_F(DrawingHelpers, DrawingLeavesTheCursorAsItWas) {
    mouse m;
    ASSERT_NE(m.Reset_mouse(), 0);
    m.Show_mouse();
    ASSERT_TRUE(platform::mouse_cursor_visible());
    drawbox(10, 10, 50, 30, 2, 0);
    shadow(10, 10, 50, 30, 3, 1);
    gprintf(0, 0, "x");
    EXPECT_TRUE(platform::mouse_cursor_visible());
    Havemouse = 0;
}
