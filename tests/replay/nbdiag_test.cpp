// The record view: what it plots, paging limits, the selection zoom, the
// cursor read-out and the ruler.
#include <gtest/gtest.h>

#include <memory>

#include "../toolkit/screen_fixture.h"
#include "platform/graphics/graphics.h"
#include "replay/nbdiag.h"
#include "replay_fixture.h"

namespace {

using namespace replaytest;

// A view (15, 88)-(495, 165) on a store holding a slow ramp (value = index
// / 100), with the stand-in mouse driver.
class RecordView : public ScreenTest {
protected:
    // Each test starts from a fresh store filled with the ramp, a new view and a selection count
    // of zero, so no test sees another's marks or paging position.
    void SetUp() override {
        ScreenTest::SetUp();
        InitXMS();
        store.AllocXMS(kStoreBytes);
        // With value i / 100, every plotted value shows which store index it came from, e.g. index
        // 1234 holds 12.34.
        for (unsigned long i = 0; i < kStoreSamples; ++i) store.WRDbl(i, i / 100.0);
        // The view spans 495 - 15 = 480 columns, which is where the per_width of 480 and the page
        // step of 480 below come from.
        view = std::make_unique<nbdiag>(15, 88, 495, 165, YELLOW, &store, 200.0, 1.5);
        // The selection count is cleared here because it lives outside the view and outlasts it.
        nb_select = 0;
    }
    void TearDown() override {
        view.reset();
        store.CleanUp();
        ScreenTest::TearDown();
    }
    // Non-grey pixels in the view's value box (565, top)-(630, bottom).
    int value_pixels() const { return 66 * 78 - count(565, 88, 630, 165, LIGHTGRAY); }

    oXMS store;
    std::unique_ptr<nbdiag> view;
};

TEST_F(RecordView, PlotsOneSamplePerPixelUpToTheSampleBeforeTheLast) {
    struct Case {
        unsigned long first;
        unsigned long last_drawn;
    } cases[] = {{0, 479}, {5000, 5479}, {11400, 11758}, {11700, 11758}};
    for (const Case& c : cases) {
        view->first = c.first;
        view->Show();
        EXPECT_EQ(view->per_width, 480);
        EXPECT_EQ(view->last_drawn, c.last_drawn) << c.first;
    }
    shot("replay_view_ramp");
}

TEST_F(RecordView, PagingStopsAtBothEndsOfTheRecord) {
    struct Case {
        unsigned long from;
        bool forward;
        unsigned long to;
    } cases[] = {
        {0, true, 480},    {11278, true, 11758}, {11279, true, 11279}, {11280, true, 11280},
        {100, false, 0},   {480, false, 0},      {1000, false, 520},   {0, false, 0},
    };
    // Next moves a whole page only while first + 480 stays at or below 11758, so 11279 and 11280
    // stay put; prev stops at 0, so 100 and 480 both go to 0 and 1000 goes to 520.
    for (const Case& c : cases) {
        view->first = c.from;
        c.forward ? view->next() : view->prev();
        EXPECT_EQ(view->first, c.to) << c.from << (c.forward ? " next" : " prev");
    }
}

TEST_F(RecordView, IndexUnderAColumnRoundsHalfUp) {
    view->first = 200;
    EXPECT_EQ(view->index_at(15), 200);
    // At scale 1 a column maps to first + (x - 15), so 200 + 85 = 285; at zoom 0.5, (16 - 15) /
    // 0.5 = 2 gives 202.
    EXPECT_EQ(view->index_at(100), 285);
    view->set_zoom(0.5);
    EXPECT_EQ(view->index_at(16), 202);
    view->set_zoom(4.0);
    EXPECT_EQ(view->index_at(17), 201);  // 2 / 4 = 0.5 rounds up
    EXPECT_EQ(view->index_at(16), 200);
}

TEST_F(RecordView, SelectionZoomsToTheMarkedStretchInEitherDirection) {
    struct Case {
        int from, to;
    } cases[] = {{100, 220}, {220, 100}};
    for (const Case& c : cases) {
        nb_select = 0;
        view->first = 1000;
        view->base_xscale = 1.0;
        view->set_zoom(1.0);
        // This is taken before the clicks, because the zoom moves first to the index under the
        // marked stretch's left column: 1000 + 85 = 1085 for either order.
        const short expected_first = view->index_at(100);
        char s[256];
        std::snprintf(s, sizeof s,
                      "move %d 120\nwait 0.01\nclick %d 120\nmove %d 120\nwait 0.01\nclick %d 120\nrclick 300 120\n",
                      c.from, c.from, c.to, c.to);
        script(s);
        EXPECT_EQ(view->Click(), 1);
        EXPECT_EQ(nb_select, 2);
        // The 120 marked columns are stretched over the view's 480, so the scale becomes 480 / 120
        // = 4 and one page then holds 120 samples.
        EXPECT_DOUBLE_EQ(view->xscale, 4.0) << c.from << " to " << c.to;
        EXPECT_EQ(view->per_width, 120);
        EXPECT_EQ(view->first, static_cast<unsigned long>(expected_first));
    }
    shot("replay_view_selection");
    // The next selection click returns the view to scale 1 from index 0.
    script("click 300 120\nrclick 300 120\n");
    EXPECT_EQ(view->Click(), 1);
    EXPECT_EQ(nb_select, 0);
    EXPECT_DOUBLE_EQ(view->xscale, 1.0);
    EXPECT_EQ(view->first, 0u);
}

TEST_F(RecordView, ClickOutsideLeavesWithTheDrawingStateRestored) {
    view->Show();
    setcolor(MAGENTA);
    script("move 200 120\nwait 0.01\nclick 200 120\nclick 600 300\n");
    // A click at (600, 300) falls outside the view, so Click returns 0.
    EXPECT_EQ(view->Click(), 0);
    EXPECT_EQ(nb_select, 0) << "the unfinished mark is dropped";
    EXPECT_EQ(getcolor(), MAGENTA);
    // Copy mode again: drawing the same line twice leaves it drawn.
    line(10, 10, 50, 10);
    line(10, 10, 50, 10);
    EXPECT_EQ(getpixel(30, 10), MAGENTA);
}

// setview shows the values at the column of the last index; the view's own
// cursor only up to the index before it.
TEST_F(RecordView, CursorReadOutAtTheEndOfTheRecord) {
    view->first = 11300;
    view->Show();
    // 11759 is the last index, 459 samples after first, which puts it at column 474.
    const int last_column = 15 + (11759 - 11300);  // 474
    // setview draws its read-out in XOR mode, and copy mode is restored before pixels are counted.
    setwritemode(XOR_PUT);
    view->setview(last_column);
    setwritemode(COPY_PUT);
    // value_pixels counts the box's 66 × 78 pixels that are not grey.
    EXPECT_GT(value_pixels(), 0);
    shot("replay_view_cursor");

    // Clearing the box first means that any pixel found afterwards can only come from the
    // right-click.
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(565, 88, 630, 165);
    view->Show();
    const std::string at = std::to_string(last_column) + " 120\n";
    script("move " + at + "wait 0.01\nrclick " + at);
    EXPECT_EQ(view->Click(), 1);
    EXPECT_EQ(view->cursor_x, last_column);
    EXPECT_EQ(value_pixels(), 0);
}

TEST_F(RecordView, RulerDrawsElevenTicksAndAsksForTheCursorMode) {
    ruler r(15, 76, 495, 84, RED);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(0, 60, 639, 90);
    r.Show();
    // The eleven ticks are 48 pixels apart over the 480 columns, so they fall at x = 15, 63, …
    // 495.
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(getpixel(15 + 48 * i, 77), RED) << i;
    // Between ticks only the lower row at y 80 is drawn, while y 77 stays grey.
    EXPECT_EQ(getpixel(40, 80), RED);
    EXPECT_EQ(getpixel(40, 77), LIGHTGRAY);
    EXPECT_EQ(r.Click(), 150);
    EXPECT_EQ(r.border, 0);
}

} // namespace
