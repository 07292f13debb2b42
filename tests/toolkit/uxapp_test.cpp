// The application loop: focus traversal, stepping, clicks, the system box,
// help, the note line and idle passes.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "link/link_state.h"
#include "platform/clock.h"
#include "platform/graphics/surface.h"
#include "screen_fixture.h"

namespace {

// Three buttons in a row; the one at index `off` deactivated.
TestApp::Builder three_buttons(int off = -1) {
    return [off](TestApp& a) {
        for (int i = 0; i < 3; ++i) {
            // Buttons are 100 wide and 120 apart, so button i spans x 100+120i to 200+120i and
            // gives code 10+i: a click at x 150 hits button 0, at 270 button 1, at 400 button 2.
            a.inters[i] = new button(100 + 120 * i, 100, 200 + 120 * i, 125, "b", 10 + i, BLUE);
            // A note on each button lets tests see the note line fill or stay empty.
            a.inters[i]->Setmsg("note");
        }
        if (off >= 0) a.inters[off]->Deactive();
        a.curobj = 0;
    };
}

// ux_next_focus walks from `from` in direction dir, wrapping round count entries, and returns the
// first usable index. When no other index is usable it returns `from` after one full turn, as the
// all-false cases show.
TEST(FocusSearch, StepsOverUnusableControlsAndStopsAfterOneTurn) {
    struct Case {
        int from, dir, count;
        std::vector<bool> usable;
        int expect;
    } cases[] = {
        {0, 1, 3, {true, false, true}, 2},
        {2, 1, 3, {true, false, true}, 0},
        {0, -1, 3, {true, false, true}, 2},
        {1, -1, 4, {false, true, false, true}, 3},
        {0, 1, 1, {true}, 0},
        {1, 1, 3, {false, false, false}, 1},  // nothing usable: no endless search
        {0, -1, 3, {false, false, false}, 0},
    };
    for (const Case& c : cases) {
        int got = ux_next_focus(c.from, c.dir, c.count, [&](int i) { return c.usable[i]; });
        EXPECT_EQ(got, c.expect) << "from " << c.from << " dir " << c.dir;
    }
}

using AppLoop = ScreenTest;

TEST_F(AppLoop, TabAndShiftTabSkipDeactivatedControl) {
    struct Case {
        const char* keys;
        int focus;
    } cases[] = {
        {"key Tab\n", 2},
        {"key Tab\nkey Tab\n", 0},
        {"key ShiftTab\n", 2},
        {"key Right\n", 2},
        {"key Left\n", 2},
        {"key 0x4838\n", 2},   // keypad 8 with NumLock: backward
        {"key 0x5032\n", 0},   // keypad 2 with NumLock: nothing
        {"key 0x4B34\nkey 0x4B34\n", 0},  // keypad 4 twice: back round
    };
    for (const Case& c : cases) {
        // A fresh app per case starts on control 0 with control 1 deactivated. Forward moves land
        // on 2 by skipping 1, backward moves land on 2 by wrapping, and two backward steps return
        // to 0.
        TestApp app(3, three_buttons(1));
        // Each script ends with Esc so that Run returns.
        script(std::string(c.keys) + "key Esc\n");
        app.Go();
        EXPECT_EQ(app.curobj, c.focus) << c.keys;
        // Focus keys alone never reach Deal.
        EXPECT_TRUE(app.calls.empty());
        // Exactly the focused control carries the mark.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(app.inters[i]->focus != 0, i == c.focus) << c.keys << " control " << i;
    }
}

TEST_F(AppLoop, FocusKeysWithNoActiveControlDoNotHang) {
    TestApp app(2, [](TestApp& a) {
        a.inters[0] = new button(10, 10, 50, 30, "a", 1, BLUE);
        a.inters[1] = new button(60, 10, 90, 30, "b", 2, BLUE);
        // With one control deactivated and the other disabled, none is usable; the test passes by
        // returning at all, with focus left on 0.
        a.inters[0]->Deactive();
        a.inters[1]->Disable();
    });
    script("key Tab\nkey ShiftTab\nkey Esc\n");
    app.Go();
    EXPECT_EQ(app.curobj, 0);
}

TEST_F(AppLoop, FocusMarkIsDrawnOutsideTheControlAndRemovedWhenFocusLeaves) {
    TestApp app(3, three_buttons());
    script("key Tab\nkey Esc\n");
    app.Init();
    // The black fill makes the green mark one pixel outside button 0 stand out: x 99 lies left of
    // its edge at 100, and y 99 lies above its top.
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, 639, 479);
    // Only the controls are drawn, so the black fill around them remains.
    app.uxapp::Show();
    // Control 0 is marked on a black background: green one pixel outside.
    EXPECT_EQ(getpixel(99, 110), GREEN);
    EXPECT_EQ(getpixel(150, 99), GREEN);
    app.Run();
    EXPECT_EQ(getpixel(99, 110), BLACK);
    // Control 1 starts at x 220, so x 219 is just outside its left edge.
    EXPECT_EQ(getpixel(219, 110), GREEN);  // control 1 now
}


TEST_F(AppLoop, PlusAndMinusStepTheFocusedDoubleFieldAndDealSeesInbat) {
    struct Case {
        double start;
        const char* key;
        double expect;
    } cases[] = {
        {5.0, "+", 5.5}, {9.8, "+", 10.0}, {5.0, ".", 5.5}, {5.0, "-", 4.5}, {0.2, ",", 0.0},
    };
    // The 0.5 step is clamped to the field's range: 9.8 rises only to 10 and 0.2 falls only to 0,
    // while '.' and ',' step like '+' and '-'.
    for (const Case& c : cases) {
        uxdbl* field = nullptr;
        TestApp app(2, [&](TestApp& a) {
            field = new uxdbl(100, 100, 180, 120, YELLOW, 0, 10, 3, 2);  // step 10/20 = 0.5
            a.inters[0] = field;
            a.inters[1] = new button(200, 100, 260, 120, "b", 7, BLUE);
            a.curobj = 0;
        });
        app.Init();
        // The start value is set after Init creates the field and before ShowAll draws it, which
        // is why Go is not used.
        field->SetData(c.start);
        app.ShowAll();
        script(std::string("key ") + c.key + "\nkey Esc\n");
        app.Run();
        EXPECT_DOUBLE_EQ(field->GetData(), c.expect) << c.start << c.key;
        // One step makes exactly one Deal, run with inbat 1, and inbat is back to 0 once Run
        // returns.
        ASSERT_EQ(app.calls.size(), 1u);
        EXPECT_EQ(app.calls[0].inbat, 1);
        EXPECT_EQ(app.inbat, 0);
    }
}

TEST_F(AppLoop, PlusOnAnythingButADoubleFieldCallsNoDeal) {
    TestApp app(3, three_buttons());
    script("key +\nkey -\nkey Esc\n");
    app.Go();
    EXPECT_TRUE(app.calls.empty());
}

TEST_F(AppLoop, ClickRules) {
    struct Case {
        const char* name;
        int x, y;
        int focus_after;
        size_t deals;
    } cases[] = {
        {"focused control: one Deal, mark stays", 150, 110, 0, 1},
        {"other control: focus moves, one Deal", 400, 110, 2, 1},
        {"deactivated control: nothing", 270, 110, 0, 0},
        {"empty place: nothing", 600, 300, 0, 0},
    };
    // Control 1 is deactivated. A click on it or on an empty place keeps focus on 0 and calls no
    // Deal. A click on control 0 or 2 calls Deal once with that control's code, 10 plus its index.
    for (const Case& c : cases) {
        TestApp app(3, three_buttons(1));
        script("click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\nkey Esc\n");
        app.Go();
        EXPECT_EQ(app.curobj, c.focus_after) << c.name;
        EXPECT_EQ(app.calls.size(), c.deals) << c.name;
        // Whatever was clicked, the control that holds focus afterwards carries the mark.
        EXPECT_NE(app.inters[c.focus_after]->focus, 0) << c.name;
        if (c.deals) {
            EXPECT_EQ(app.calls[0].code, 10 + c.focus_after) << c.name;
        }
    }
}

TEST_F(AppLoop, LoopEndsWithoutDealOnEscKAndSystemBox) {
    // Esc, the k key, and a click at (20,20) on the system box followed by a move each end the
    // loop; none of them calls Deal.
    for (const char* s : {"key Esc\n", "key k\n", "click 20 20\nmove 1 1\n"}) {
        TestApp app(3, three_buttons());
        script(s);
        app.Go();  // returning at all is the check: the script has nothing more
        EXPECT_TRUE(app.calls.empty()) << s;
    }
}

TEST_F(AppLoop, EnterCallsDealAndMinus101EndsTheLoop) {
    TestApp app(3, three_buttons());
    app.end_on_deal = true;
    // Tab moves focus to control 1, so Enter's Deal sees code 11 with inbat 0, and end_on_deal
    // ends the loop without an Esc.
    script("key Tab\nkey Enter\n");
    app.Go();
    ASSERT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.calls[0].code, 11);
    EXPECT_EQ(app.calls[0].inbat, 0);
}

TEST_F(AppLoop, BorderlessControlTakesFocusWithoutMarkOrNote) {
    TestApp app(2, [](TestApp& a) {
        a.inters[0] = new button(100, 100, 200, 125, "a", 1, BLUE);
        a.inters[0]->Setmsg("first note");
        a.inters[1] = new button(300, 100, 400, 125, "b", 2, BLUE);
        a.inters[1]->Setmsg("second note");
        // border 0 lets control 1 take focus without drawing the mark, and its note is not shown
        // either.
        a.inters[1]->border = 0;
    });
    script("key Tab\nkey Esc\n");
    app.Init();
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, 639, 479);
    app.uxapp::Show();
    EXPECT_GT(count(180, 456, 500, 476, WHITE), 0);  // the first note is up
    app.Run();
    EXPECT_EQ(app.curobj, 1);
    EXPECT_EQ(app.inters[1]->focus, 0);
    EXPECT_EQ(getpixel(299, 110), BLACK);
    // The area from (120,451) to (500,477) is 381 by 27 pixels; all of it light gray means no note
    // text is left there.
    EXPECT_EQ(count(120, 451, 500, 477, LIGHTGRAY), 381 * 27);  // note line empty
}

TEST_F(AppLoop, AltMovesTheFocusToControlZero) {
    TestApp app(3, three_buttons());
    // Focus first moves to control 2 so that a move back to 0 can be seen; Space is pressed while
    // Alt is held.
    script("key Tab\nkey Tab\nalt down\nkey Space\nalt up\nkey Esc\n");
    app.Go();
    EXPECT_EQ(app.curobj, 0);
    EXPECT_NE(app.inters[0]->focus, 0);
    EXPECT_EQ(app.inters[2]->focus, 0);
}

TEST_F(AppLoop, IdlePassesRedrawNothing) {
    TestApp app(3, three_buttons());
    app.Init();
    app.ShowAll();
    std::uint64_t before = graphics::surface().version();
    std::vector<std::uint64_t> seen;
    // Each idle call records the surface version; every value equal to the one taken before Run
    // means the waiting loop left the surface unchanged.
    int hook = platform::add_idle_hook([&] { seen.push_back(graphics::surface().version()); });
    script("wait 0.5\nkey Esc\n");
    app.Run();
    platform::remove_idle_hook(hook);
    // The wait in the script makes sure idle calls happen at all.
    ASSERT_FALSE(seen.empty());
    for (std::uint64_t v : seen) EXPECT_EQ(v, before);
}

TEST_F(AppLoop, HelpNameIsLookedUpInHelpIniWithoutRegardToCase) {
    {
        std::ofstream f("help.ini");
        // The section names differ in case from the lookups, lines end in CRLF, a tab separates
        // one entry, and [last] names no file, so it yields no help name.
        f << "[zhz_xr] zhz_xr.hlp\r\n[UXGLQ]\tuxglq.hlp\r\n[last]\r\n";
    }
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"[zhz_xr]", "zhz_xr.hlp"}, {"[uxglq]", "uxglq.hlp"}, {"[huacha]", nullptr}, {"[last]", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The third constructor argument is the help section to look up; null looks up nothing.
        TestApp app(1, three_buttons(), c.name);
        if (c.file) {
            ASSERT_NE(app.hlpname, nullptr) << c.name;
            EXPECT_STREQ(app.hlpname, c.file);
        } else {
            EXPECT_EQ(app.hlpname, nullptr) << (c.name ? c.name : "null");
        }
    }
    std::filesystem::remove("help.ini");
    // Without help.ini, even a known section gives no help name.
    TestApp none(1, three_buttons(), "[zhz_xr]");
    EXPECT_EQ(none.hlpname, nullptr);
}

// "help.ini" and the help text are read only when they are regular files:
// a device named there (which would be read for ever) gives no help and an
// empty help window, and the program goes on.
TEST_F(AppLoop, HelpFilesThatAreNotRegularFilesAreNotRead) {
    // help.ini points at an endless device. The check runs in a child process under a 10 second
    // alarm, so a read that never ends kills the child and fails the exit-code check.
    std::filesystem::create_symlink("/dev/zero", "help.ini");
    EXPECT_EXIT(
        {
            alarm(10);
            TestApp app(1, three_buttons(), "[t]");
            std::exit(app.hlpname == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove("help.ini");
    // A directory named help.ini is skipped as well.
    std::filesystem::create_directory("help.ini");
    EXPECT_EQ(TestApp(1, three_buttons(), "[t]").hlpname, nullptr);
    std::filesystem::remove("help.ini");

    std::ofstream("help.ini") << "[t] t.hlp\n";
    // Now help.ini is a real file, but the help text it names is the endless device: F1 must still
    // return and leave the screen as it was.
    std::filesystem::create_symlink("/dev/zero", "t.hlp");
    EXPECT_EXIT(
        {
            alarm(10);
            TestApp app(3, three_buttons(), "[t]");
            app.Init();
            app.ShowAll();
            const auto before = screen();
            script("key F1\nwait 0.1\nkey Esc\nkey Esc\n");
            app.Run();
            std::exit(screen() == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AppLoop, F1ShowsHelpAndRestoresTheScreen) {
    {
        std::ofstream f("help.ini");
        f << "[t] t.hlp\n";
        std::ofstream h("t.hlp", std::ios::binary);
        h << "Help line one\r\nline two\r\n";
    }
    TestApp app(3, three_buttons(), "[t]");
    app.Init();
    app.ShowAll();
    auto before = screen();
    std::vector<int> help_text_seen;
    // Samples white pixels where the help text appears at each idle call, because once Run returns
    // the screen has been restored and the text is gone.
    int hook = platform::add_idle_hook([&] { help_text_seen.push_back(count(50, 60, 578, 90, WHITE)); });
    script("key F1\nwait 0.1\nkey Esc\nkey Esc\n");
    app.Run();
    platform::remove_idle_hook(hook);
    EXPECT_EQ(screen(), before);
    // The picture under the help window was saved to ~tmp.scr in the working directory.
    EXPECT_TRUE(std::filesystem::exists("~tmp.scr"));
    EXPECT_GT(*std::max_element(help_text_seen.begin(), help_text_seen.end()), 0);
}

TEST_F(AppLoop, F1RestoresTheScreenWhenTheSaveFileCannotBeWritten) {
    // Even with a directory blocking the save file, the screen after F1 and two Escs must equal
    // the picture taken before.
    std::filesystem::create_directory("~tmp.scr");  // the name is taken
    TestApp app(3, three_buttons(), nullptr);
    app.Init();
    app.ShowAll();
    const auto before = screen();
    script("key F1\nwait 0.1\nkey Esc\nkey Esc\n");
    app.Run();
    EXPECT_EQ(screen(), before);
}

TEST_F(AppLoop, F1IsRefusedWhileTheOutputRuns) {
    TestApp app(3, three_buttons(), nullptr);
    // With _swon at 1, F1 does nothing, so no save file appears; it is set back to 0 before later
    // checks.
    _swon = 1;
    script("key F1\nkey Esc\n");
    app.Go();
    _swon = 0;
    EXPECT_FALSE(std::filesystem::exists("~tmp.scr"));
}

} // namespace
