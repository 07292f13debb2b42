// The step chart of the automatic test (axis steps, mapping, what it draws)
// and the settings entry dialog (notes, confirm, Esc).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "tests/toolkit/screen_fixture.h"
#include "wholetest/diag.h"
#include "wholetest/setvset.h"

namespace {

TEST(Chart, XStepAndRangeFollowTheSpanOfTheData)
{
    struct Case { double lo, hi; double step, lo2, hi2; short px; };
    const Case cases[] = {
        {-1, 10, 1, -1, 10, 36},      // the zone test's chart: no rounding with step 1
        {0, 20, 2, 0, 20, 39},        // w(2.0) = 10 is not above w(2.5) = 12
        {0, 37, 5, 0, 40, 49},
        {0, 5, 0.5, 0, 5, 39},
        {-1, 5, 0.5, -1, 5, 33},      // a minimum is rounded outward, never inward
        {0, 100, 10, 0, 100, 39},
        {0, 200, 20, 0, 200, 39},     // w(20) = 190 is not above w(25) = 192
        {0, 245, 25, 0, 250, 39},
        {0, 300, 50, 0, 300, 66},
        {-7, 20, 5, -10, 20, 66},
        {0, 20.1, 2, 0, 20, 39},      // within a tenth of a step of a whole step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        diag d(60, 220, 456, 400, c.lo, c.hi, 0, 1.25);
        d.chgxrange();
        EXPECT_DOUBLE_EQ(d.xstep, c.step);
        EXPECT_DOUBLE_EQ(d.xmin, c.lo2);
        EXPECT_DOUBLE_EQ(d.xmax, c.hi2);
        EXPECT_EQ(d.px, c.px);
    }
}

TEST(Chart, YRangeRoundsToTheGivenStep)
{
    struct Case { double lo, hi, step; double lo2, hi2; short py; };
    const Case cases[] = {
        {0, 1.25, 0.25, 0, 1.25, 36},   // the zone test's chart
        {0, 1.1, 0.25, 0, 1.25, 36},
        {-0.3, 1, 0.25, -0.5, 1, 30},
        {0.5, 2, 0.5, 0, 2, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lo);
        diag d(60, 220, 456, 400, -1, 10, c.lo, c.hi);
        d.setystep(c.step);
        d.chgyrange();
        EXPECT_DOUBLE_EQ(d.ymin, c.lo2);
        EXPECT_DOUBLE_EQ(d.ymax, c.hi2);
        EXPECT_EQ(d.py, c.py);
    }
}

TEST(Chart, EmptyRangeStillGivesAStep)
{
    diag d(60, 220, 456, 400, 3, 3, 1, 1);
    d.chgxrange();
    d.setystep(0.25);
    d.chgyrange();
    EXPECT_GT(d.px, 0);
    EXPECT_GT(d.py, 0);
}

class ChartScreen : public ScreenTest {
protected:
    // The zone test's chart.
    ChartScreen()
    {
        d.setystep(0.25);
        d.chgxrange();
        d.chgyrange();
    }
    diag d{60, 220, 456, 400, -1, 10, 0, 1.25};
};

TEST_F(ChartScreen, BaseIsABlueGridWithAWhiteOutline)
{
    d.drawbase();
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(getpixel(60 + 36 * k, 300), LIGHTGRAY) << k;  // x = 0 .. 9
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(getpixel(200, 220 + 36 * k), LIGHTGRAY) << k;  // y = 1.0 .. 0.25
    EXPECT_EQ(getpixel(80, 240), BLUE);
    EXPECT_EQ(getpixel(60, 300), WHITE);
    EXPECT_EQ(getpixel(456, 300), WHITE);
    EXPECT_EQ(getpixel(200, 400), WHITE);
    EXPECT_GT(count(40, 405, 470, 420, LIGHTGRAY), 20);  // x labels under the chart
    EXPECT_GT(count(20, 215, 58, 405, LIGHTGRAY), 20);   // y labels left of it
}

TEST_F(ChartScreen, DotsAndLinesLandAtTheirDataPoints)
{
    EXPECT_EQ(d.screen_x(4), 240);      // 60 + 36 · (4 + 1)
    EXPECT_EQ(d.screen_y(0.5), 328);    // 400 − 36 / 0.25 · 0.5
    EXPECT_EQ(d.screen_y(1e300), -32768);  // far above the chart
    EXPECT_EQ(d.screen_y(-1e300), 32767);
    EXPECT_EQ(d.screen_x(std::nan("")), -32768);
    setcolor(GREEN);
    d.putdot(4, 0.5, RED, 3);
    EXPECT_EQ(getpixel(237, 328), RED);
    EXPECT_EQ(getpixel(243, 328), RED);
    EXPECT_EQ(getpixel(240, 325), RED);
    EXPECT_EQ(getpixel(240, 331), RED);
    EXPECT_EQ(getpixel(238, 326), BLACK);
    EXPECT_EQ(getcolor(), GREEN);  // the colour before is restored
    d.putline(0, 0.5, 4, 0.5, YELLOW);
    EXPECT_EQ(getpixel(96, 328), YELLOW);
    EXPECT_EQ(getpixel(200, 328), YELLOW);
}

class EntryDialog : public ScreenTest {
protected:
    double values_[14] = {4, 0, 5, 2, 6, 0.5, 3, 0, 9, 1, 0, 1, 1, 3};
};

TEST_F(EntryDialog, EveryFieldNotesTheLimits)
{
    setvset s(values_, 0, 20);
    s.Init();
    for (int m = 0; m < 14; ++m) {
        ASSERT_NE(s.inters[m]->notestr, nullptr);
        EXPECT_STREQ(s.inters[m]->notestr, GB("初始值范围为(0.00~20.00)")) << m;
    }
    EXPECT_EQ(s.curobj, 14);
}

TEST_F(EntryDialog, ReturnCopiesTheFieldsEscLeavesTheArray)
{
    struct Case { const char* last_key; double first; };
    const Case cases[] = {{"ShiftTab\nkey Enter", 7.5}, {"Esc", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last_key);
        double v[14];
        std::memcpy(v, values_, sizeof v);
        v[13] = 25;  // beyond the limit: held at 20 by its field
        // Tab wraps from the button to field 0; edit it, then the button.
        script(std::string("key Tab\nkey Enter\ntext 7.5\nkey Enter\nkey ") + c.last_key + "\n");
        testing::internal::CaptureStdout();
        dodot(v, 0, 20);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_DOUBLE_EQ(v[0], c.first);
        EXPECT_DOUBLE_EQ(v[13], c.first == 4 ? 25 : 20);
        for (int m = 1; m < 13; ++m) EXPECT_DOUBLE_EQ(v[m], values_[m]) << m;
        EXPECT_EQ(console, c.first == 4 ? "" : "\a");
        EXPECT_EQ(count(300, 30, 520, 438, LIGHTGRAY), 221 * 409);  // the dialog is gone
    }
}

TEST_F(EntryDialog, LooksLikeADialogOverTheScreen)
{
    setfillstyle(SOLID_FILL, BLUE);
    bar(0, 0, 639, 479);
    setvset s(values_, 0, 20);
    s.Init();
    s.Show();
    shot("settings_entry");
    EXPECT_EQ(getpixel(517, 436), BLACK);         // the shadow
    EXPECT_GT(count(315, 107, 340, 115, WHITE), 10);  // "XX1"
    EXPECT_GT(count(315, 405, 395, 421, LIGHTRED), 20);
    EXPECT_GT(count(430, 100, 500, 120, YELLOW), 10);  // 4.000 in field 0
}

} // namespace
