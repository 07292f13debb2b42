/*
 * Emulates the mouse driver's state and its register-based calls. call() dispatches on AX,
 * changing position, range, cursor counter, shape and motion counts. move_to and set_buttons are
 * the hardware side, fed by the window or the script, and both are ignored while the driver is
 * absent or disabled. The free functions route everything to the current machine's driver.
 */
#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/input_script.h"
#include "platform/machine.h"

namespace platform {
namespace {
constexpr std::uint16_t kButtons = 2;
}

// Buttons, the cursor pattern and the read count survive a reset.
void MouseDriver::reset() {
    x_ = 320;
    y_ = 240;
    min_x_ = 0;
    max_x_ = 639;
    min_y_ = 0;
    max_y_ = 479;
    show_ = -1;
    motion_x_ = motion_y_ = 0;
    hot_x_ = hot_y_ = 0;
    enabled_ = true;
}

void MouseDriver::clamp_position() {
    x_ = std::clamp(x_, min_x_, max_x_);
    y_ = std::clamp(y_, min_y_, max_y_);
}

// The motion delta is taken from the clamped position. For example, with x_ at 630 and max 639,
// move_to(650) adds 20 to the count and leaves x_ at 639.
void MouseDriver::move_to(int x, int y) {
    if (!present_ || !enabled_) return;
    // Motion counts follow the hand, also beyond the confining range.
    motion_x_ += x - x_;
    motion_y_ += y - y_;
    x_ = x;
    y_ = y;
    clamp_position();
}

void MouseDriver::set_buttons(int mask) {
    if (!present_ || !enabled_) return;
    buttons_ = mask & 3;
}

void MouseDriver::call(const MouseRegs& in, MouseRegs& out) {
    // Starting from a copy means that unlisted functions and an absent driver return the caller's
    // registers as given.
    out = in;
    if (!present_) return;
    // s16 reads a register as signed (0xFFFF gives -1); u16 wraps back (-5 gives 0xFFFB).
    auto s16 = [](std::uint16_t v) { return static_cast<int>(static_cast<std::int16_t>(v)); };
    auto u16 = [](int v) { return static_cast<std::uint16_t>(static_cast<std::int16_t>(v)); };
    switch (in.ax) {
    case 0x00: // reset and status
    case 0x21: // software reset
        reset();
        out.ax = 0xFFFF;
        out.bx = kButtons;
        break;
    case 0x01:
        // The counter never rises above 0, however many show calls are made.
        if (show_ < 0) ++show_;
        break;
    case 0x02:
        --show_;
        break;
    case 0x03:
        out.bx = static_cast<std::uint16_t>(buttons_);
        out.cx = static_cast<std::uint16_t>(x_);
        out.dx = static_cast<std::uint16_t>(y_);
        ++reads_;
        break;
    case 0x04:
        x_ = s16(in.cx);
        y_ = s16(in.dx);
        clamp_position();
        break;
    case 0x07:
    case 0x08: {
        int lo = s16(in.cx), hi = s16(in.dx);
        // Reversed bounds are accepted: CX 600 and DX 100 give the range 100..600. The current
        // position is then clamped into it.
        if (lo > hi) std::swap(lo, hi);
        if (in.ax == 0x07) {
            min_x_ = lo;
            max_x_ = hi;
        } else {
            min_y_ = lo;
            max_y_ = hi;
        }
        clamp_position();
        break;
    }
    case 0x09:
        hot_x_ = s16(in.bx);
        hot_y_ = s16(in.cx);
        // A null pattern changes only the hot spot.
        if (in.pattern) std::copy(in.pattern, in.pattern + 32, pattern_);
        break;
    case 0x0B:
        out.cx = u16(motion_x_);
        out.dx = u16(motion_y_);
        // Counts are reset on read, so each call returns the motion since the previous one.
        motion_x_ = motion_y_ = 0;
        break;
    case 0x1F: // disable: AX = 1Fh on success, ES:BX the previous handler (none here)
        enabled_ = false;
        buttons_ = 0;
        out.ax = 0x1F;
        out.bx = 0;
        break;
    case 0x20:
        enabled_ = true;
        break;
    default:
        break;
    }
}

void int33(const MouseRegs& in, MouseRegs& out) {
    Machine& m = machine();
    // A read of the buttons and position is the program asking for input.
    if (in.ax == 0x03) m.input_poll();
    m.mouse().call(in, out);
}

void mouse_move_to(int x, int y) { machine().mouse().move_to(x, y); }
void mouse_buttons(int mask) { machine().mouse().set_buttons(mask); }
bool mouse_cursor_visible() { return machine().mouse().cursor_visible(); }
void mouse_position(int& x, int& y) {
    const MouseDriver& d = machine().mouse();
    x = d.x();
    y = d.y();
}

} // namespace platform
