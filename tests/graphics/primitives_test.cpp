/*
 * Tests the drawing primitives on a fresh headless screen: bars and fill patterns, lines by style
 * and thickness, exclusive-or drawing, viewports and clipping, the current position, clearing,
 * re-initialisation and error reporting. Each test draws through the calls and then reads pixels
 * with getpixel or the fixture's count and screen helpers. A whole-screen count equal to the local
 * count shows that nothing was drawn outside the figure.
 */
#include "graphics_fixture.h"

#include <tuple>

using Primitives = GraphicsTest;

TEST_F(Primitives, BarFillsInclusiveCornersAndNothingOutside) {
    setfillstyle(SOLID_FILL, RED);
    bar(10, 20, 30, 25);
    // Corners are inclusive: x 10..30 is 21 columns and y 20..25 is 6 rows.
    EXPECT_EQ(count(10, 20, 30, 25, RED), 21 * 6);
    EXPECT_EQ(count(0, 0, 639, 479, RED), 21 * 6);
    // Corners given the other way round fill the same rectangle.
    setfillstyle(SOLID_FILL, BLUE);
    bar(30, 25, 10, 20);
    EXPECT_EQ(count(0, 0, 639, 479, BLUE), 21 * 6);
}

// A second yellow bar in exclusive-or mode would clear the pixels; all 100 must stay yellow.
TEST_F(Primitives, BarIsNotAffectedByExclusiveOrMode) {
    setfillstyle(SOLID_FILL, YELLOW);
    bar(0, 0, 9, 9);
    setwritemode(XOR_PUT);
    bar(0, 0, 9, 9);
    EXPECT_EQ(count(0, 0, 9, 9, YELLOW), 100);
}

TEST_F(Primitives, PatternFillsTakeFillColourAndBackgroundAnchoredToTheScreen) {
    struct Case {
        int style;
        int x, y;
        int expected;
    };
    // Each case first paints the cell white. Pattern pixels that are off must become the
    // background (black), not keep the white. The pattern is tied to screen coordinates, so (x+8,
    // y+8) must match (x, y).
    const Case cases[] = {
        {EMPTY_FILL, 3, 3, BLACK},       {SOLID_FILL, 3, 3, GREEN},
        {LINE_FILL, 0, 1, GREEN},        {LINE_FILL, 0, 2, BLACK},
        {LTSLASH_FILL, 7, 0, GREEN},     {LTSLASH_FILL, 6, 0, BLACK},
        {HATCH_FILL, 5, 0, GREEN},       {HATCH_FILL, 4, 1, GREEN},
        {HATCH_FILL, 5, 1, BLACK},       {CLOSE_DOT_FILL, 0, 0, GREEN},
    };
    for (const auto& c : cases) {
        setfillstyle(SOLID_FILL, WHITE);
        bar(0, 0, 15, 15);
        setfillstyle(c.style, GREEN);
        bar(0, 0, 15, 15);
        EXPECT_EQ(getpixel(c.x, c.y), c.expected) << "style " << c.style << " at " << c.x << "," << c.y;
        EXPECT_EQ(getpixel(c.x + 8, c.y + 8), c.expected) << "pattern repeats every 8 pixels";
    }
}

TEST_F(Primitives, UserPatternIsUsedAndReadBack) {
    // Row 0 has only its leftmost bit set and row 7 only its rightmost bit set, so an 8x8 bar
    // lights exactly (0,0) and (7,7).
    const char pat[8] = {'\x80', 0, 0, 0, 0, 0, 0, '\x01'};
    setfillpattern(pat, CYAN);
    fillsettingstype fs;
    getfillsettings(&fs);
    EXPECT_EQ(fs.pattern, USER_FILL);
    EXPECT_EQ(fs.color, CYAN);
    char back[8];
    getfillpattern(back);
    EXPECT_EQ(std::string(back, 8), std::string(pat, 8));
    bar(0, 0, 7, 7);
    EXPECT_EQ(getpixel(0, 0), CYAN);
    EXPECT_EQ(getpixel(7, 7), CYAN);
    EXPECT_EQ(count(0, 0, 7, 7, CYAN), 2);
}

TEST_F(Primitives, ExclusiveOrFiguresDrawnTwiceRestoreTheScreen) {
    struct Case {
        const char* what;
        int thickness;
        int style;
        void (*draw)();
    };
    // Capture-less lambdas convert to the plain function pointer `draw`.
    const Case cases[] = {
        {"line", NORM_WIDTH, SOLID_LINE, [] { line(5, 7, 300, 123); }},
        {"steep thick line", THICK_WIDTH, SOLID_LINE, [] { line(50, 10, 60, 400); }},
        {"flat thick line", THICK_WIDTH, SOLID_LINE, [] { line(10, 50, 400, 60); }},
        {"dashed line", NORM_WIDTH, DASHED_LINE, [] { line(0, 0, 639, 479); }},
        {"rectangle", NORM_WIDTH, SOLID_LINE, [] { rectangle(20, 30, 200, 100); }},
        {"thick rectangle", THICK_WIDTH, SOLID_LINE, [] { rectangle(20, 30, 200, 100); }},
        {"circle", NORM_WIDTH, SOLID_LINE, [] { circle(320, 240, 50); }},
    };
    for (const auto& c : cases) {
        stripes();
        const auto before = screen();
        setcolor(LIGHTRED);
        setlinestyle(c.style, 0, c.thickness);
        setwritemode(XOR_PUT);
        c.draw();
        // The first draw must change the screen, or a figure that draws nothing would pass the
        // restore check.
        EXPECT_NE(screen(), before) << c.what;
        c.draw();
        EXPECT_EQ(screen(), before) << c.what;
        setwritemode(COPY_PUT);
    }
}

TEST_F(Primitives, ExclusiveOrRectangleFlipsEveryOutlinePixelOnce) {
    setcolor(WHITE);
    setwritemode(XOR_PUT);
    rectangle(10, 10, 20, 15);
    // Corners included: each side pixel is white, none cancelled.
    EXPECT_EQ(count(10, 10, 20, 15, WHITE), 2 * 11 + 2 * 4);
    EXPECT_EQ(getpixel(10, 10), WHITE);
    EXPECT_EQ(getpixel(20, 15), WHITE);
}

TEST_F(Primitives, CopyLineOverwritesWithTheColour) {
    setfillstyle(SOLID_FILL, BLUE);
    bar(0, 0, 20, 20);
    setcolor(YELLOW);
    line(0, 10, 20, 10);
    EXPECT_EQ(count(0, 10, 20, 10, YELLOW), 21);
    EXPECT_EQ(getpixel(0, 9), BLUE);
}

TEST_F(Primitives, ThickLinesAreThreePixelsAcrossTheirDirection) {
    setcolor(WHITE);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(100, 100, 200, 100);
    // The horizontal line covers rows 99..101 over 101 columns. The vertical line below covers
    // columns 299..301 over 51 rows.
    EXPECT_EQ(count(100, 99, 200, 101, WHITE), 3 * 101);
    EXPECT_EQ(count(0, 0, 639, 479, WHITE), 3 * 101);
    line(300, 100, 300, 150);
    EXPECT_EQ(count(299, 100, 301, 150, WHITE), 3 * 51);
}

TEST_F(Primitives, LineStylesLeaveGapsByTheirPattern) {
    // Each tuple is (style, user pattern, lit pixels out of 16). For USERBIT_LINE the pattern
    // 0x8001 has two bits set, so 2 pixels are lit.
    const std::tuple<int, unsigned, int> cases[] = {
        {SOLID_LINE, 0, 16}, {DOTTED_LINE, 0, 8}, {DASHED_LINE, 0, 10}, {USERBIT_LINE, 0x8001, 2}};
    for (auto [style, pattern, lit] : cases) {
        cleardevice();
        setcolor(WHITE);
        setlinestyle(style, pattern, NORM_WIDTH);
        line(0, 0, 15, 0);
        EXPECT_EQ(count(0, 0, 15, 0, WHITE), lit) << "style " << style;
    }
}

TEST_F(Primitives, ViewportOffsetsAndClipsDrawing) {
    // The viewport is 100 by 50 pixels, from (100,50) to (199,99). The oversized bar is drawn
    // relative to it and clipped to it, so exactly 100*50 pixels turn green.
    setviewport(100, 50, 199, 99, 1);
    setfillstyle(SOLID_FILL, GREEN);
    bar(-10, -10, 500, 500);
    setviewport(0, 0, 639, 479, 1);
    EXPECT_EQ(count(0, 0, 639, 479, GREEN), 100 * 50);
    EXPECT_EQ(getpixel(100, 50), GREEN);
    EXPECT_EQ(getpixel(199, 99), GREEN);

    setviewport(100, 50, 199, 99, 1);
    setcolor(RED);
    // Viewport coordinates add (100,50). The red line is clipped at column 199, giving 100 pixels
    // on row 50. putpixel(100,1) would land at (200,51), outside the viewport, so that pixel stays
    // black.
    line(0, 0, 300, 0);
    putpixel(0, 1, YELLOW);
    putpixel(100, 1, YELLOW);  // outside the viewport: clipped
    EXPECT_EQ(getpixel(0, 1), YELLOW);
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 100);
    EXPECT_EQ(vp.bottom, 99);
    setviewport(0, 0, 639, 479, 1);
    EXPECT_EQ(count(0, 50, 639, 50, RED), 100);
    EXPECT_EQ(getpixel(200, 51), BLACK);
}

TEST_F(Primitives, UnclippedViewportDrawsBeyondItsEdge) {
    // With the clip flag 0, the 51-pixel line runs past the viewport's right edge at 109.
    setviewport(100, 100, 109, 109, 0);
    setcolor(WHITE);
    line(0, 0, 50, 0);
    setviewport(0, 0, 639, 479, 1);
    EXPECT_EQ(count(100, 100, 150, 100, WHITE), 51);
}

TEST_F(Primitives, LinetoDrawsFromTheCurrentPositionAndMovesIt) {
    // moveto and lineto use viewport coordinates, so (5,5)→(25,5)→(25,15) lands at
    // (15,15)→(35,15)→(35,25) on the screen. That gives 21 and 11 pixels, sharing the corner.
    setviewport(10, 10, 300, 300, 1);
    moveto(5, 5);
    setcolor(CYAN);
    lineto(25, 5);
    EXPECT_EQ(getx(), 25);
    EXPECT_EQ(gety(), 5);
    lineto(25, 15);
    setviewport(0, 0, 639, 479, 1);
    EXPECT_EQ(count(15, 15, 35, 15, CYAN), 21);
    EXPECT_EQ(count(35, 15, 35, 25, CYAN), 11);
}

TEST_F(Primitives, CleardeviceUsesIndexZeroAndHomesThePosition) {
    setfillstyle(SOLID_FILL, WHITE);
    bar(0, 0, 639, 479);
    moveto(30, 40);
    setbkcolor(BLUE);
    // cleardevice writes index 0 everywhere and moves the position to (0,0), but keeps the
    // background colour.
    cleardevice();
    EXPECT_EQ(count(0, 0, 639, 479, 0), 640 * 480);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    EXPECT_EQ(getbkcolor(), BLUE);
}

// The fixture already called initgraph, so this second call must reset colour, write mode and line
// style. The same line drawn twice stays white only in copy mode.
TEST_F(Primitives, InitgraphReportsVgaAndResetsTheState) {
    setcolor(RED);
    setwritemode(XOR_PUT);
    setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHI);
    EXPECT_EQ(graphresult(), 0);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(getcolor(), WHITE);
    linesettingstype ls;
    getlinesettings(&ls);
    EXPECT_EQ(ls.linestyle, SOLID_LINE);
    EXPECT_EQ(ls.thickness, NORM_WIDTH);
    line(0, 0, 9, 0);
    line(0, 0, 9, 0);
    EXPECT_EQ(count(0, 0, 9, 0, WHITE), 10) << "copy mode after initgraph";
}

TEST_F(Primitives, BadArgumentsAreRefusedAndReported) {
    // A thickness of 2 is refused. graphresult reports the error once and then reads 0, and the
    // line settings keep their previous thickness.
    setlinestyle(SOLID_LINE, 0, 2);
    EXPECT_NE(graphresult(), 0);
    EXPECT_EQ(graphresult(), 0) << "graphresult clears the error";
    linesettingstype ls;
    getlinesettings(&ls);
    EXPECT_EQ(ls.thickness, NORM_WIDTH);
    // A right edge of 700 lies past 639, so the viewport is refused and keeps the whole screen.
    setviewport(10, 10, 700, 20, 1);
    EXPECT_NE(graphresult(), 0);
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.right, 639);
}

TEST_F(Primitives, GetpixelOffScreenReadsZero) {
    setfillstyle(SOLID_FILL, WHITE);
    bar(0, 0, 639, 479);
    // Off-screen coordinates read 0 even though every on-screen pixel is white.
    EXPECT_EQ(getpixel(-1, 0), 0);
    EXPECT_EQ(getpixel(640, 479), 0);
    EXPECT_EQ(getpixel(0, 480), 0);
}
