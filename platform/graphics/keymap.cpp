/*
 * Turns a window key and its modifiers into the 16-bit BIOS keyboard code, scan code high and
 * ASCII low. Character keys are found in a US table by either of their characters. Function keys
 * take a base scan code chosen by the strongest modifier. Cursor and keypad keys come from two
 * tables, and a keypad key gives either its digit or its cursor meaning depending on NumLock and
 * Shift. Alt outranks Ctrl, which outranks Shift; scan_of_ascii reads the character table
 * backwards, and shift_state packs the modifier flags into the BIOS status byte.
 */
#include "platform/graphics/keymap.h"

#include <cstring>

namespace graphics {

namespace {

// US layout: unshifted character, shifted character, scan code.
struct CharKey {
    char plain, shifted;
    std::uint8_t scan;
};
// Each character appears in only one entry, as plain or shifted, so a match by either is
// unambiguous.
constexpr CharKey kCharKeys[] = {
    {'1', '!', 0x02}, {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08}, {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D}, {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30}, {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35},
};

const CharKey* find_char(char c) {
    for (const auto& k : kCharKeys)
        if (k.plain == c || k.shifted == c) return &k;
    return nullptr;
}

// Example: code(0x1E, 'a') is 0x1E61.
constexpr std::uint16_t code(std::uint8_t scan, std::uint8_t ascii) {
    return static_cast<std::uint16_t>(scan << 8 | ascii);
}

// The case of ch does not matter, since find_char matches either column; only the modifiers choose
// the output. With Alt, the digit row and - = (scan 0x02..0x0D) move up by 0x76, so Alt+1 gives
// 0x7800, and other keys keep their scan with ASCII 0. With Ctrl, letters give 1..26 (Ctrl+C: 'c'
// - 'a' + 1 = 3, so 0x2E03) and other keys give 0, meaning no key. CapsLock affects letters only,
// and Shift with CapsLock gives lower case.
std::uint16_t char_code(char ch, Modifiers m) {
    const CharKey* k = find_char(ch);
    if (!k) return 0;
    const bool letter = k->plain >= 'a' && k->plain <= 'z';
    if (m.alt) {
        if (k->scan >= 0x02 && k->scan <= 0x0D) return code(static_cast<std::uint8_t>(k->scan + 0x76), 0);
        return code(k->scan, 0);
    }
    if (m.ctrl) return letter ? code(k->scan, static_cast<std::uint8_t>(k->plain - 'a' + 1)) : 0;
    const bool upper = letter ? (m.shift != m.capslock) : m.shift;
    return code(k->scan, static_cast<std::uint8_t>(upper ? k->shifted : k->plain));
}

// F1..F10 are consecutive from one base per modifier, and F11 and F12 use another base. Shift+F3
// gives 0x54 + 2 = 0x56, code 0x5600; Ctrl+F12 gives 0x8A00.
std::uint16_t function_code(int n, Modifiers m) {  // n = 1..12
    if (n <= 10) {
        const std::uint8_t base = m.alt ? 0x68 : m.ctrl ? 0x5E : m.shift ? 0x54 : 0x3B;
        return code(static_cast<std::uint8_t>(base + n - 1), 0);
    }
    const std::uint8_t base = m.alt ? 0x8B : m.ctrl ? 0x89 : m.shift ? 0x87 : 0x85;
    return code(static_cast<std::uint8_t>(base + n - 11), 0);
}

// Cursor keys: plain and with Ctrl.
struct CursorKey {
    Key key;
    std::uint8_t scan, ctrl_scan;
};
constexpr CursorKey kCursor[] = {
    {Key::Home, 0x47, 0x77}, {Key::Up, 0x48, 0x8D},  {Key::PgUp, 0x49, 0x84},  {Key::Left, 0x4B, 0x73},
    {Key::Right, 0x4D, 0x74}, {Key::End, 0x4F, 0x75}, {Key::Down, 0x50, 0x91}, {Key::PgDn, 0x51, 0x76},
    {Key::Ins, 0x52, 0x92},  {Key::Del, 0x53, 0x93},
};

// Shift and Alt are ignored here. A key not in the table gives 0, which is also bios_code's result
// for any key it did not handle earlier.
std::uint16_t cursor_code(Key key, Modifiers m) {
    for (const auto& c : kCursor)
        if (c.key == key) return code(m.ctrl ? c.ctrl_scan : c.scan, 0);
    return 0;
}

// Keypad digit keys: their scan code, digit, and the cursor key they are
// with NumLock off.
struct PadKey {
    Key key;
    std::uint8_t scan;
    char digit;
    Key cursor;
};
constexpr PadKey kPad[] = {
    {Key::Kp7, 0x47, '7', Key::Home}, {Key::Kp8, 0x48, '8', Key::Up},   {Key::Kp9, 0x49, '9', Key::PgUp},
    {Key::Kp4, 0x4B, '4', Key::Left}, {Key::Kp5, 0x4C, '5', Key::None}, {Key::Kp6, 0x4D, '6', Key::Right},
    {Key::Kp1, 0x4F, '1', Key::End},  {Key::Kp2, 0x50, '2', Key::Down}, {Key::Kp3, 0x51, '3', Key::PgDn},
    {Key::Kp0, 0x52, '0', Key::Ins},  {Key::KpPeriod, 0x53, '.', Key::Del},
};

} // namespace

// Space, Enter, Tab, Backspace and Esc are checked first because the table holds only the
// printable keys; 'A' gives 0x1E.
std::uint8_t scan_of_ascii(char c) {
    if (c == ' ') return 0x39;
    if (c == '\r') return 0x1C;
    if (c == '\t') return 0x0F;
    if (c == '\b') return 0x0E;
    if (c == 0x1B) return 0x01;
    const CharKey* k = find_char(c);
    return k ? k->scan : 0;
}

std::uint16_t bios_code(Key key, char ch, Modifiers m) {
    switch (key) {
        case Key::None: return 0;
        case Key::Char: return char_code(ch, m);
        case Key::Esc: return code(0x01, 0x1B);
        // Ctrl+Enter gives a line feed and Ctrl+Backspace gives 0x7F; Shift+Tab gives ASCII 0.
        case Key::Enter: return m.ctrl ? code(0x1C, 0x0A) : code(0x1C, 0x0D);
        case Key::Backspace: return m.ctrl ? code(0x0E, 0x7F) : code(0x0E, 0x08);
        case Key::Tab: return m.shift ? code(0x0F, 0x00) : code(0x0F, 0x09);
        case Key::Space: return code(0x39, 0x20);
        case Key::KpPlus: return code(0x4E, '+');
        case Key::KpMinus: return code(0x4A, '-');
        case Key::KpMultiply: return code(0x37, '*');
        case Key::KpDivide: return code(0x35, '/');
        case Key::KpEnter: return code(0x1C, 0x0D);
        default: break;
    }
    // Relies on F1..F12 being consecutive in Key: F5 gives n = 5.
    if (key >= Key::F1 && key <= Key::F12)
        return function_code(static_cast<int>(key) - static_cast<int>(Key::F1) + 1, m);
    for (const auto& p : kPad) {
        if (p.key != key) continue;
        // Shift inverts NumLock for the keypad, as on a PC.
        if (m.numlock != m.shift) return code(p.scan, static_cast<std::uint8_t>(p.digit));
        return p.cursor == Key::None ? 0 : cursor_code(p.cursor, m);
    }
    return cursor_code(key, m);
}

// The Shift bits come only from the two side flags and m.shift is not read; bits 4 and 7 are never
// set.
std::uint8_t shift_state(bool right_shift, bool left_shift, Modifiers m) {
    std::uint8_t s = 0;
    if (right_shift) s |= 0x01;
    if (left_shift) s |= 0x02;
    if (m.ctrl) s |= 0x04;
    if (m.alt) s |= 0x08;
    if (m.numlock) s |= 0x20;
    if (m.capslock) s |= 0x40;
    return s;
}

} // namespace graphics
