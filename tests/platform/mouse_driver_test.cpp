/*
 * Exercises the emulated INT 33h mouse driver through int33 and register structs, alongside
 * mouse_move_to and mouse_buttons, which play the hand on the mouse. The tests cover reset, the
 * show count, status, position and range setting, motion counting, cursor shape, disabling, and a
 * machine with no driver, where int33 hands the registers back as they came in.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace {

using platform::MouseRegs;

// Sets only ax to dx; pattern stays unset, so the cursor-shape test calls int33 itself.
MouseRegs call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    MouseRegs in, out;
    in.ax = ax;
    in.bx = bx;
    in.cx = cx;
    in.dx = dx;
    platform::int33(in, out);
    return out;
}

class MouseDriverPresent : public ::testing::Test {
protected:
    // Reset before each test so position, buttons, ranges and show count start from their reset
    // values.
    void SetUp() override { call(0); }
    platform::MachineScope scope;
};

TEST_F(MouseDriverPresent, ResetAnswersWithTwoButtonsCentredAndHidden) {
    // Reset answers 0xFFFF in ax and the button count in bx, and leaves the cursor centred at
    // 320,240, no button down, hidden; function 0x21 answers the same way.
    MouseRegs r = call(0);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
    r = call(3);
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 240);
    EXPECT_EQ(r.bx, 0);
    EXPECT_FALSE(platform::mouse_cursor_visible());
    r = call(0x21);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
}

// Shows stop at visible instead of stacking, but each hide must be undone by its own show.
TEST_F(MouseDriverPresent, ShowsAndHidesAreCounted) {
    call(1);
    EXPECT_TRUE(platform::mouse_cursor_visible());
    call(1); // extra shows do not pile up
    call(2);
    EXPECT_FALSE(platform::mouse_cursor_visible());
    call(2);
    call(1);
    EXPECT_FALSE(platform::mouse_cursor_visible()); // two hides need two shows
    call(1);
    EXPECT_TRUE(platform::mouse_cursor_visible());
}

TEST_F(MouseDriverPresent, ButtonsAndPositionComeBackFromFunction3) {
    platform::mouse_move_to(100, 200);
    platform::mouse_buttons(2);
    MouseRegs r = call(3);
    EXPECT_EQ(r.bx, 2);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 200);
}

TEST_F(MouseDriverPresent, RangesConfineThePositionAndAcceptSwappedLimits) {
    // Functions 7 and 8 set the x and y limits from cx and dx, putting swapped values in order, so
    // x is held to 100..200 and y to 50..60; the centred 320,240 clamps to 200,60.
    call(7, 0, 200, 100); // min and max given the wrong way round
    call(8, 0, 50, 60);
    MouseRegs r = call(3);
    EXPECT_EQ(r.cx, 200);
    EXPECT_EQ(r.dx, 60);
    // Moving to 10,10 clamps up to the lower limits, 100,50; function 4 setting 639,0 clamps to
    // 200,50 the same way.
    platform::mouse_move_to(10, 10);
    r = call(3);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 50);
    call(4, 0, 639, 0);
    r = call(3);
    EXPECT_EQ(r.cx, 200);
    EXPECT_EQ(r.dx, 50);
    call(7, 0, 0, 639);
    call(8, 0, 0, 479);
    call(4, 0, 639, 479);
    r = call(3);
    EXPECT_EQ(r.cx, 639);
    EXPECT_EQ(r.dx, 479);
}

TEST_F(MouseDriverPresent, MotionCountsMovementSinceThePreviousCall) {
    platform::mouse_move_to(330, 235);
    // Function 0x0B returns signed movement since the last call: 320,240 to 330,235 gives +10 and
    // -5, and a second call with no move gives 0.
    MouseRegs r = call(0x0B);
    EXPECT_EQ(static_cast<std::int16_t>(r.cx), 10);
    EXPECT_EQ(static_cast<std::int16_t>(r.dx), -5);
    r = call(0x0B);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
    // Movement against a confining edge still counts.
    call(8, 0, 235, 235);
    platform::mouse_move_to(330, 300);
    r = call(0x0B);
    EXPECT_EQ(static_cast<std::int16_t>(r.dx), 65);
}

TEST_F(MouseDriverPresent, CursorShapeIsKept) {
    std::uint16_t pattern[32];
    for (int i = 0; i < 32; ++i) pattern[i] = static_cast<std::uint16_t>(i * 3);
    MouseRegs in, out;
    in.ax = 9;
    in.bx = 4;
    in.cx = 7;
    in.pattern = pattern;
    platform::int33(in, out);
    const platform::MouseDriver& d = scope->mouse();
    EXPECT_EQ(d.hot_x(), 4);
    EXPECT_EQ(d.hot_y(), 7);
    // Entry 31 holds 31 * 3 = 93, so all 32 words of the pattern reached the driver.
    EXPECT_EQ(d.cursor_pattern()[31], 93);
}

TEST_F(MouseDriverPresent, DisabledDriverIgnoresTheHandUntilEnabled) {
    // Function 0x1F answers 0x1F in ax; while disabled, moves and presses are not taken, so the
    // position stays 320 and bx 0 until 0x20 and a fresh move.
    MouseRegs r = call(0x1F);
    EXPECT_EQ(r.ax, 0x1F);
    platform::mouse_move_to(10, 10);
    platform::mouse_buttons(1);
    r = call(3);
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.bx, 0);
    call(0x20);
    platform::mouse_move_to(10, 10);
    r = call(3);
    EXPECT_EQ(r.cx, 10);
}

// Without a driver every function returns its input registers, ax included, so out's 0xDEAD is
// overwritten with the function number; a reset then reads 0 in ax, and presses and show calls
// leave the cursor hidden.
TEST(MouseDriverAbsent, EveryFunctionLeavesTheRegistersUnchanged) {
    platform::Config cfg;
    cfg.mouse = false;
    platform::MachineScope scope(cfg);
    for (std::uint16_t fn : {0x00, 0x01, 0x02, 0x03, 0x04, 0x07, 0x08, 0x09, 0x0B, 0x1F, 0x20, 0x21}) {
        MouseRegs in, out;
        in.ax = fn;
        in.bx = 0x1111;
        in.cx = 0x2222;
        in.dx = 0x3333;
        out.ax = 0xDEAD;
        platform::int33(in, out);
        EXPECT_EQ(out.ax, fn) << "function " << fn;
        EXPECT_EQ(out.bx, 0x1111) << "function " << fn;
        EXPECT_EQ(out.cx, 0x2222) << "function " << fn;
        EXPECT_EQ(out.dx, 0x3333) << "function " << fn;
    }
    MouseRegs in, out;
    platform::int33(in, out);
    EXPECT_EQ(out.ax, 0); // reset finds no driver
    platform::mouse_buttons(1);
    call(1);
    EXPECT_FALSE(platform::mouse_cursor_visible());
}

} // namespace
