// Translation of window key presses into the 16-bit codes a PC keyboard
// gives through BIOS service 00h (scan code in the high byte, ASCII in the
// low byte), for a US layout.
#pragma once
#include <cstdint>

namespace graphics {

// Keys the window can report, by their position on a PC keyboard.
enum class Key {
    None,
    Char,  // a printable character key; `ch` is its unshifted character
    Esc, Enter, Backspace, Tab, Space,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
    Kp0, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9,
    KpPeriod, KpPlus, KpMinus, KpMultiply, KpDivide, KpEnter,
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool numlock = false;
    bool capslock = false;
};

// The BIOS code of the key, or 0 when the key gives none (a lone keypad 5
// with NumLock off, a character outside ASCII).
std::uint16_t bios_code(Key key, char ch, Modifiers mods);

// The scan code of the US key that types the ASCII character c (0 if none).
std::uint8_t scan_of_ascii(char c);

// BIOS shift-state byte (service 02h): bit 0 right Shift, bit 1 left Shift,
// bit 2 Ctrl, bit 3 Alt, bit 5 NumLock, bit 6 CapsLock.
std::uint8_t shift_state(bool right_shift, bool left_shift, Modifiers mods);

} // namespace graphics
