/*
 * Checks the mouse wrapper against the simulated machine. With the driver configured off, every
 * call returns 0 and leaves its outputs and the cursor untouched. With the driver on, it reports
 * position, buttons and signed motion, clamps to the ranges set, and counts show and hide so that
 * a mouse_hidden scope brings the cursor back. Tests that raise the global Havemouse set it back
 * to 0 at their end, so the next test does not start with it raised.
 */
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "toolkit/mouse.h"

namespace {
// Builds a configuration whose only change from the default is whether a mouse driver is present.
platform::Config with_mouse(bool on) {
    platform::Config c;
    c.mouse = on;
    return c;
}
} // namespace

TEST(Mouse, WithoutDriverEveryOperationIsANoOp) {
    platform::MachineScope machine(with_mouse(false));
    mouse m;
    // Raised beforehand so the next check shows Reset_mouse clearing it when no driver answers.
    Havemouse = 1;
    EXPECT_EQ(m.Reset_mouse(), 0);
    EXPECT_EQ(Havemouse, 0);
    platform::mouse_move_to(100, 100);
    platform::mouse_buttons(3);
    // Sentinel values: any call that wrote its outputs would overwrite them.
    int x = -7, y = -8;
    EXPECT_EQ(m.Get_XY(x, y), 0);
    EXPECT_EQ(x, -7) << "outputs are not written";
    EXPECT_EQ(y, -8);
    EXPECT_EQ(m.motion(x, y), 0);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(m.Left_Pressed(), 0);
    EXPECT_EQ(m.Right_Pressed(), 0);
    EXPECT_EQ(m.Show_mouse(), 0);
    EXPECT_FALSE(platform::mouse_cursor_visible());
    EXPECT_EQ(m.Disable_mouse(), 0);
    EXPECT_EQ(m.Reset1_mouse(), 0);
}

TEST(Mouse, WithDriverReadsPositionButtonsAndMotion) {
    platform::MachineScope machine(with_mouse(true));
    mouse m;
    EXPECT_NE(m.Reset_mouse(), 0) << "number of buttons";
    EXPECT_EQ(Havemouse, 1);
    int x = 0, y = 0;
    m.motion(x, y);  // forget the movement so far
    platform::mouse_move_to(200, 150);
    EXPECT_EQ(m.Get_XY(x, y), 1);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    // Buttons form a bit mask: 2 alone is the right button, so Left_Pressed reads 0 and
    // Right_Pressed returns the bit value 2 rather than 1.
    platform::mouse_buttons(2);
    EXPECT_EQ(m.Left_Pressed(), 0);
    EXPECT_EQ(m.Right_Pressed(), 2);
    platform::mouse_buttons(1);
    EXPECT_EQ(m.Left_Pressed(), 1);
    platform::mouse_buttons(0);
    // Clears the motion counters so only the move from (200,150) to (190,160) is counted, giving
    // -10 in x and +10 in y.
    m.motion(x, y);
    platform::mouse_move_to(190, 160);
    EXPECT_EQ(m.motion(x, y), 1);
    EXPECT_EQ(x, -10) << "movement counts are signed";
    EXPECT_EQ(y, 10);
    // With no move since the previous read, motion returns 0.
    EXPECT_EQ(m.motion(x, y), 0);
    Havemouse = 0;
}

TEST(Mouse, RangesConfineTheCursorAndShowHideCount) {
    platform::MachineScope machine(with_mouse(true));
    mouse m;
    m.Reset_mouse();
    m.Set_Xrange(100, 200);
    m.Set_Yrange(50, 60);
    // (500, 5) lies outside both ranges, so the position reads back clamped to the far x limit 200
    // and the near y limit 50.
    platform::mouse_move_to(500, 5);
    int x = 0, y = 0;
    m.Get_XY(x, y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 50);
    m.Set_XY(150, 55);
    m.Get_XY(x, y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 55);

    EXPECT_FALSE(platform::mouse_cursor_visible()) << "hidden after reset";
    m.Show_mouse();
    EXPECT_TRUE(platform::mouse_cursor_visible());
    {
        // The cursor stays hidden for the lifetime of h and shows again when the scope ends,
        // because it was shown before.
        mouse_hidden h;
        EXPECT_FALSE(platform::mouse_cursor_visible());
    }
    EXPECT_TRUE(platform::mouse_cursor_visible());
    Havemouse = 0;
}
