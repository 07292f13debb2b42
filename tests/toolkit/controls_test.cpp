// Buttons, check boxes, the drop-down choice list, statics and the message bar.
#include <cstdlib>

#include "screen_fixture.h"

namespace {

using Controls = ScreenTest;

// Click returns the code given at construction only while the button is active, and -1 after
// Deactive; Reactive brings the code back, while Show draws the button in either state.
TEST_F(Controls, ButtonReturnsItsCodeOnlyWhenActive) {
    button b(10, 10, 100, 30, "OK", 111, BLUE);
    EXPECT_EQ(b.Click(), 111);
    b.Deactive();
    EXPECT_EQ(b.Click(), -1);
    b.Show();  // a deactivated button still draws
    EXPECT_EQ(getpixel(10, 10), WHITE);
    b.Reactive();
    EXPECT_EQ(b.Click(), 111);
}

// chgtxt paints a different caption but leaves the stored text alone, so the next Show draws
// "AAAA" again and the screen matches the first snapshot.
TEST_F(Controls, ChgtxtDrawsAnotherCaptionAndKeepsTheStoredOne) {
    button b(10, 10, 110, 30, "AAAA", 1, BLUE);
    b.Show();
    auto shown = screen();
    b.chgtxt("BBBB");
    EXPECT_NE(screen(), shown);
    EXPECT_STREQ(b.text, "AAAA");
    b.Show();
    EXPECT_EQ(screen(), shown);
}

// Each Click flips the state and returns it: 0 draws raised with caption B, 1 draws sunken with
// caption A. SetData(5) is read back as 1 and draws the sunken picture, so any nonzero value
// counts as checked.
TEST_F(Controls, CheckBoxTogglesCaptionAndBevel) {
    uxcheck c(100, 100, 180, 120, 6, CYAN, "A", "B");
    c.Show();
    EXPECT_EQ(getpixel(100, 100), WHITE);  // state 0: raised
    EXPECT_EQ(c.GetData(), 0);
    auto b_raised = screen();
    EXPECT_EQ(c.Click(), 1);
    EXPECT_EQ(getpixel(100, 100), DARKGRAY);  // state 1: sunken, caption A
    auto a_sunken = screen();
    EXPECT_EQ(c.Click(), 0);
    EXPECT_EQ(screen(), b_raised);
    c.SetData(5);
    EXPECT_EQ(c.GetData(), 1);
    EXPECT_EQ(screen(), a_sunken);
}

// The caller owns the returned list; the tests hold it in a unique_ptr.
uxhottxt* three_items(int value) {
    return new uxhottxt(100, 100, 240, 120, YELLOW, value, 3, "one", "two", "three");
}

// Up and Down wrap around the three items (2 → 0 and 0 → 2), an unknown key such as x changes
// nothing, and Esc returns -1 with the value unchanged.
TEST_F(Controls, DropDownKeysWrapAndEnterChooses) {
    struct Case {
        int start;
        const char* keys;
        int result;
        int value;
    } cases[] = {
        {2, "key Down\nkey Enter\n", 0, 0},
        {0, "key Up\nkey Enter\n", 2, 2},
        {1, "key Down\nkey x\nkey Enter\n", 2, 2},
        {2, "key Down\nkey Esc\n", -1, 2},
    };
    // The snapshot is taken after stripes() so that the Esc case can compare the whole screen,
    // including what the open list covered.
    for (const Case& c : cases) {
        std::unique_ptr<uxhottxt> h(three_items(c.start));
        stripes();
        auto before = screen();
        script(c.keys);
        EXPECT_EQ(h->Click(), c.result) << c.keys;
        EXPECT_EQ(h->GetData(), c.value) << c.keys;
        if (c.result == -1) {
            EXPECT_EQ(screen(), before) << "Esc restores what the list covered";
        }
    }
}

TEST_F(Controls, DropDownFollowsTheMouseAndConfinesIt) {
    std::unique_ptr<uxhottxt> h(three_items(2));
    // The top 10 pixels of the list select item 0; a left click chooses.
    script("move 150 105\nclick 150 105\nmove 150 105\n");
    EXPECT_EQ(h->Click(), 0);
    std::unique_ptr<uxhottxt> g(three_items(0));
    // Onto the last row, then a click far below: the cursor is held inside
    // the list area, below the last row, which changes nothing.
    script("move 150 170\nwait 0.01\nclick 150 470\n");
    EXPECT_EQ(g->Click(), 2);
    int x = 0, y = 0;
    platform::mouse_position(x, y);
    // The cursor is held at the bottom of the list area: top 100, three rows of 24, plus 10, which
    // gives 182.
    EXPECT_EQ(y, 100 + 24 * 3 + 10);
    // Once Click returns, the cursor is free again, so a move to row 1 lands there.
    platform::mouse_move_to(1, 1);  // the whole screen is given back afterwards
    platform::mouse_position(x, y);
    EXPECT_EQ(y, 1);
    std::unique_ptr<uxhottxt> r(three_items(1));
    script("rclick 150 140\nmove 150 140\n");
    EXPECT_EQ(r->Click(), -1);
    EXPECT_EQ(r->GetData(), 1);
}

// Four GB2312 captions; the picture of the open list is saved under the build directory, and Esc
// closes it.
TEST_F(Controls, DropDownPicture) {
    std::unique_ptr<uxhottxt> h(new uxhottxt(100, 100, 240, 120, YELLOW, 1, 4, "\xC8\xFD\xCF\xE0\xB6\xCC\xC2\xB7 K3",
                                             "\xC1\xBD\xCF\xE0\xB6\xCC\xC2\xB7 K2", "\xB5\xA5\xCF\xE0\xBD\xD3\xB5\xD8 K1",
                                             "\xC1\xBD\xCF\xE0\xBD\xD3\xB5\xD8 K20"));
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(0, 0, 639, 479);
    h->Show();
    script("key Down\nshot " + std::string(FAULTLINE_BINARY_DIR) + "/shots/dropdown.png\nkey Esc\n");
    EXPECT_EQ(h->Click(), -1);
}

// An allocator that always fails, so the list cannot save what it covers.
void* no_memory(std::size_t) { return nullptr; }

TEST_F(Controls, DropDownWithoutMemoryReportsAndReturnsMinusOne) {
    std::unique_ptr<uxhottxt> h(three_items(1));
    auto before = screen();
    // The allocator is swapped in only around Click and put back before the checks, so a failed
    // expectation does not leave later tests without memory.
    ux_alloc = no_memory;
    script("key Space\n");  // the key the message waits for
    testing::internal::CaptureStdout();
    int r = h->Click();
    std::string out = testing::internal::GetCapturedStdout();
    ux_alloc = std::malloc;
    EXPECT_EQ(r, -1);
    EXPECT_NE(out.find("Malloc Memory Error in Hottext!Abort..."), std::string::npos);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(h->GetData(), 1);
}

// A deactivated list draws nothing: the whole 141 × 21 rectangle (100..240 by 100..120, inclusive)
// stays black. Additem replaces the items with its own count and resets the value to 0.
TEST_F(Controls, ChoiceListShowOnlyWhenActiveAndAdditemResets) {
    std::unique_ptr<uxhottxt> h(three_items(2));
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, 639, 479);
    h->Deactive();
    h->Show();
    EXPECT_EQ(count(100, 100, 240, 120, BLACK), 141 * 21);
    h->Reactive();
    EXPECT_EQ(getpixel(100, 100), LIGHTGRAY);
    h->Additem(2, "a", "b");
    EXPECT_EQ(h->items, 2);
    EXPECT_EQ(h->GetData(), 0);
    h->SetData(7);  // outside the list: nothing drawn, nothing read past the table
    EXPECT_EQ(h->GetData(), 7);
}

// SetDate keeps at most 127 characters of a longer text.
TEST_F(Controls, StaticsDrawInTheirColoursAndSetDateRedraws) {
    uxsttxt s(10, 10, 200, 30, "abc", WHITE, BLUE, 0);
    s.Show();
    EXPECT_EQ(getpixel(10, 10), BLUE);
    EXPECT_GT(count(10, 10, 200, 30, WHITE), 0);
    std::string longer(300, 'x');
    s.SetDate(longer.c_str());
    EXPECT_EQ(std::string(s.text), std::string(127, 'x'));
}

// msg draws its text in red inside the bar and then restores the caller's current drawing colour,
// here magenta.
TEST_F(Controls, MessageBarMessageKeepsTheDrawingColour) {
    msgbar mb(0, 449, 639, 479, 2);
    mb.Show();
    EXPECT_EQ(getpixel(0, 449), WHITE);
    setcolor(MAGENTA);
    mb.msg("done", RED);
    EXPECT_EQ(getcolor(), MAGENTA);
    EXPECT_GT(count(150, 453, 489, 475, RED), 0);
}

} // namespace
