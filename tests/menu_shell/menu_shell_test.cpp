// The menu shell's screen: mode choice by keys and mouse, the arguments a
// program is started with, a missing program.
#include <gtest/gtest.h>

#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "toolkit/mouse.h"
#include "tools/menu_shell/pvk_menu.h"

namespace {

class MenuShell : public ::testing::Test {
protected:
    void SetUp() override {
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        mouse m;
        m.Reset_mouse();
    }
    void TearDown() override { closegraph(); }
    void script(const std::string& s) { ASSERT_TRUE(machine_->load_script_text(s)); }
    platform::MachineScope machine_;
};

bool all_there(const char*) { return true; }
bool none_there(const char*) { return false; }

TEST_F(MenuShell, ArgumentsCarryModeLetterAndShellRestartFlag) {
    struct Case {
        int mode;
        std::vector<std::string> args;
    } cases[] = {
        {0, {"/p/wholetest", "x", "1"}}, {1, {"/p/wholetest", "z", "1"}}, {2, {"/p/wholetest", "a", "1"}},
        {3, {"/p/advsim", "x", "1"}},    {4, {"/p/advsim", "z", "1"}},    {5, {"/p/replay", "1"}},
        {6, {"/p/sliptest", "1"}},
    };
    for (const Case& c : cases) {
        std::string path = std::string("/p/") + pvk_modes[c.mode].program;
        EXPECT_EQ(pvk_arguments(c.mode, path), c.args) << "mode " << c.mode;
    }
}

TEST_F(MenuShell, EnterStartsTheFocusedModeAndTabMovesAlong) {
    struct Case {
        const char* keys;
        int mode;
    } cases[] = {
        {"key Enter\n", 0},
        {"key Tab\nkey Tab\nkey Enter\n", 2},
        {"key ShiftTab\nkey Enter\n", -1},  // back onto the exit button
        {"key ShiftTab\nkey ShiftTab\nkey Enter\n", 6},
        {"key Esc\n", -1},
    };
    for (const Case& c : cases) {
        script(c.keys);
        EXPECT_EQ(pvk_menu(all_there), c.mode) << c.keys;
    }
}

TEST_F(MenuShell, ClickOnAModeButtonStartsIt) {
    // The trailing move lets the release be read before the script ends.
    script("click 300 240\nmove 300 240\n");  // the replay row
    EXPECT_EQ(pvk_menu(all_there), 5);
}

TEST_F(MenuShell, MissingProgramShowsErrorAndMenuStays) {
    // Enter on the first mode: the error box, answered; then Esc leaves.
    script("key Enter\nkey y\nkey Esc\n");
    EXPECT_EQ(pvk_menu(none_there), -1);
}

} // namespace
