// The mouse driver wrapper: each operation is one call of interrupt 33h.
#include "toolkit/mouse.h"

#include <cstdint>

#include "platform/clock.h"

// Shared by every mouse object; only Reset_mouse assigns it.
int Havemouse = 0;

namespace {
// Driver function number in AX, the other registers cleared.
void load(platform::MouseRegs& r, std::uint16_t fn) {
    // All registers are cleared on each call, so nothing from the previous call reaches the
    // driver.
    r = platform::MouseRegs{};
    r.ax = fn;
}
} // namespace

int mouse::Reset_mouse() {
    load(ireg, 0x00);
    platform::int33(ireg, oreg);
    // After function 0, a non-zero AX means a driver answered, and the low byte of BX gives the
    // button count.
    Havemouse = oreg.ax != 0 ? 1 : 0;
    return Havemouse ? (oreg.bx & 0xFF) : 0;
}

int mouse::Show_mouse() {
    // Each operation returns 0 here without touching the driver.
    if (!Havemouse) return 0;
    load(ireg, 0x01);
    platform::int33(ireg, oreg);
    return 1;
}

int mouse::Hide_mouse() {
    if (!Havemouse) return 0;
    load(ireg, 0x02);
    platform::int33(ireg, oreg);
    return 1;
}

int mouse::Get_XY(int& x, int& y) {
    if (!Havemouse) return 0;
    load(ireg, 0x03);
    platform::int33(ireg, oreg);
    // The column comes back in CX and the row in DX.
    x = oreg.cx;
    y = oreg.dx;
    return 1;
}

int mouse::Left_Pressed() {
    if (!Havemouse) return 0;
    load(ireg, 0x03);
    platform::int33(ireg, oreg);
    // Bit 0 of BX is the left button and bit 1 the right, so Right_Pressed returns 2, not 1, when
    // pressed. Each call queries the driver afresh.
    return oreg.bx & 1;
}

int mouse::Right_Pressed() {
    if (!Havemouse) return 0;
    load(ireg, 0x03);
    platform::int33(ireg, oreg);
    return oreg.bx & 2;
}

int mouse::Set_XY(int x, int y) {
    if (!Havemouse) return 0;
    load(ireg, 0x04);
    // The column goes in CX and the row in DX; Set_Xrange and Set_Yrange pass min in CX and max in
    // DX the same way.
    ireg.cx = static_cast<std::uint16_t>(x);
    ireg.dx = static_cast<std::uint16_t>(y);
    platform::int33(ireg, oreg);
    return 1;
}

int mouse::Set_Xrange(int min, int max) {
    if (!Havemouse) return 0;
    load(ireg, 0x07);
    ireg.cx = static_cast<std::uint16_t>(min);
    ireg.dx = static_cast<std::uint16_t>(max);
    platform::int33(ireg, oreg);
    return 1;
}

int mouse::Set_Yrange(int min, int max) {
    if (!Havemouse) return 0;
    load(ireg, 0x08);
    ireg.cx = static_cast<std::uint16_t>(min);
    ireg.dx = static_cast<std::uint16_t>(max);
    platform::int33(ireg, oreg);
    return 1;
}

int mouse::Set_Cursor(int hot_x, int hot_y, const unsigned short* pattern) {
    if (!Havemouse) return 0;
    load(ireg, 0x09);
    // The hot spot goes in BX and CX, and the pattern pointer travels in the register block.
    ireg.bx = static_cast<std::uint16_t>(hot_x);
    ireg.cx = static_cast<std::uint16_t>(hot_y);
    ireg.pattern = pattern;
    platform::int33(ireg, oreg);
    return 1;
}

// Movement counts are signed 16-bit values.
int mouse::motion(int& x, int& y) {
    if (!Havemouse) return 0;
    load(ireg, 0x0B);
    platform::int33(ireg, oreg);
    // Function 0Bh reports movement since its last call, so every caller of motion consumes the
    // same counts. The 16-bit cast makes leftward or upward movement negative: 0xFFFE becomes -2.
    x = static_cast<std::int16_t>(oreg.cx);
    y = static_cast<std::int16_t>(oreg.dx);
    return (x != 0 || y != 0) ? 1 : 0;
}

namespace {
// Returns the low byte of BX when AX is non-zero, and 0 otherwise.
int buttons_if_answered(const platform::MouseRegs& out) { return out.ax != 0 ? (out.bx & 0xFF) : 0; }
} // namespace

int mouse::Disable_mouse() {
    if (!Havemouse) return 0;
    load(ireg, 0x1F);
    platform::int33(ireg, oreg);
    return buttons_if_answered(oreg);
}

int mouse::Enable_mouse() {
    if (!Havemouse) return 0;
    load(ireg, 0x20);
    platform::int33(ireg, oreg);
    return buttons_if_answered(oreg);
}

int mouse::Reset1_mouse() {
    if (!Havemouse) return 0;
    load(ireg, 0x21);
    platform::int33(ireg, oreg);
    return buttons_if_answered(oreg);
}

// Each guard uses its own mouse object; nested guards hide and show in matching pairs. Without a
// driver, both steps do nothing.
mouse_hidden::mouse_hidden() { m_.Hide_mouse(); }
mouse_hidden::~mouse_hidden() { m_.Show_mouse(); }

int mouse::Left_Clicked(int& x, int& y) {
    // The position is written even when the button is up and 0 is returned.
    Get_XY(x, y);
    if (!Left_Pressed()) return 0;
    while (Left_Pressed()) idle(platform::IdleReason::InputWait);
    // The cursor is left hidden after a click; it is not hidden when 0 is returned.
    Hide_mouse();
    return 1;
}
