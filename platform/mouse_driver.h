// The mouse driver of the stand-in PC (software interrupt 33h semantics).
#pragma once
#include <cstdint>

namespace platform {

// Register block of one driver call. pattern stands for ES:DX of function 9
// (32 words: screen mask, cursor mask).
struct MouseRegs {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, cflag = 0, flags = 0;
    const std::uint16_t* pattern = nullptr;
};

// Driver functions 0, 1, 2, 3, 4, 7, 8, 9, 0Bh, 1Fh, 20h, 21h. With the driver
// absent (FAULTLINE_MOUSE=off) the call returns with every register unchanged,
// so function 0 reports AX = 0.
void int33(const MouseRegs& in, MouseRegs& out);

// Input side, fed by the window or the input script.
void mouse_move_to(int x, int y);
void mouse_buttons(int mask); // bit 0 left, bit 1 right
// Cursor shown (show count > 0), for the display backends.
bool mouse_cursor_visible();
void mouse_position(int& x, int& y);

} // namespace platform
