/*
 * Tests the keyboard mapping: window keys plus modifiers become 16-bit PC BIOS codes, modifiers
 * become the BIOS shift-state byte, and a typed ASCII character gives its US scan code. mods
 * builds the Modifiers for each case, with caps lock off unless asked.
 */
#include <gtest/gtest.h>

#include "platform/graphics/keymap.h"

using graphics::Key;
using graphics::Modifiers;

namespace {
Modifiers mods(bool shift, bool ctrl, bool alt, bool numlock, bool caps = false) {
    Modifiers m;
    m.shift = shift;
    m.ctrl = ctrl;
    m.alt = alt;
    m.numlock = numlock;
    m.capslock = caps;
    return m;
}
} // namespace

TEST(Keymap, WindowKeysBecomePcBiosCodes) {
    struct Case {
        const char* what;
        Key key;
        char ch;
        Modifiers m;
        std::uint16_t code;
    };
    const Modifiers none = mods(false, false, false, false);
    const Modifiers num = mods(false, false, false, true);
    // The high byte is the scan code and the low byte the character. Shift or caps lock changes
    // only the low byte ('a' 0x1E61 becomes 0x1E41). Alt, function and cursor keys have a low byte
    // of 0. Ctrl gives a control character (ctrl c is 0x03). Keypad keys with num lock carry the
    // digit under the cursor key's scan code. Without num lock they equal the cursor keys, and
    // keypad 5 then gives 0.
    const Case cases[] = {
        {"a", Key::Char, 'a', none, 0x1E61},
        {"shift a", Key::Char, 'a', mods(true, false, false, false), 0x1E41},
        {"caps a", Key::Char, 'a', mods(false, false, false, false, true), 0x1E41},
        {"shift 1", Key::Char, '1', mods(true, false, false, false), 0x0221},
        {"period", Key::Char, '.', none, 0x342E},
        {"alt x", Key::Char, 'x', mods(false, false, true, false), 0x2D00},
        {"alt 1", Key::Char, '1', mods(false, false, true, false), 0x7800},
        {"ctrl c", Key::Char, 'c', mods(false, true, false, false), 0x2E03},
        {"esc", Key::Esc, 0, none, 0x011B},
        {"enter", Key::Enter, 0, none, 0x1C0D},
        {"backspace", Key::Backspace, 0, none, 0x0E08},
        {"tab", Key::Tab, 0, none, 0x0F09},
        {"shift tab", Key::Tab, 0, mods(true, false, false, false), 0x0F00},
        {"space", Key::Space, 0, none, 0x3920},
        {"F1", Key::F1, 0, none, 0x3B00},
        {"F10", Key::F10, 0, none, 0x4400},
        {"up", Key::Up, 0, none, 0x4800},
        {"down", Key::Down, 0, none, 0x5000},
        {"pgup", Key::PgUp, 0, none, 0x4900},
        {"del", Key::Del, 0, none, 0x5300},
        {"keypad 8 numlock", Key::Kp8, 0, num, 0x4838},
        {"keypad 2 numlock", Key::Kp2, 0, num, 0x5032},
        {"keypad 0 numlock", Key::Kp0, 0, num, 0x5230},
        {"keypad . numlock", Key::KpPeriod, 0, num, 0x532E},
        {"keypad 8 no numlock", Key::Kp8, 0, none, 0x4800},
        {"keypad 2 no numlock", Key::Kp2, 0, none, 0x5000},
        {"keypad 9 no numlock", Key::Kp9, 0, none, 0x4900},
        {"keypad 5 no numlock", Key::Kp5, 0, none, 0},
        {"keypad minus", Key::KpMinus, 0, none, 0x4A2D},
        {"keypad enter", Key::KpEnter, 0, num, 0x1C0D},
    };
    for (const auto& c : cases) EXPECT_EQ(graphics::bios_code(c.key, c.ch, c.m), c.code) << c.what;
}

TEST(Keymap, ShiftStateCarriesTheAltBit) {
    // The expected values are ORs of shift-state bits. With only alt set, the result is 0x08
    // alone. In the second case alt is off, so 0x08 is absent while the other four bits are set.
    EXPECT_EQ(graphics::shift_state(false, false, mods(false, false, true, false)), 0x08);
    EXPECT_EQ(graphics::shift_state(true, true, mods(true, true, false, true)), 0x01 | 0x02 | 0x04 | 0x20);
}

TEST(Keymap, TypedAsciiFindsItsUsKey) {
    EXPECT_EQ(graphics::scan_of_ascii('q'), 0x10);
    EXPECT_EQ(graphics::scan_of_ascii('Q'), 0x10);
    EXPECT_EQ(graphics::scan_of_ascii(' '), 0x39);
    // An ASCII code with no key of its own gives scan code 0.
    EXPECT_EQ(graphics::scan_of_ascii('\x01'), 0);
}
