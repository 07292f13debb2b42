/*
 * Checks the keyboard side of the emulated BIOS: how key names and characters turn into 16-bit
 * codes, with the scan code in the high byte and the character in the low byte, and how the
 * keyboard buffer behind bioskey peeks, reads, drops keys and reports shift state. Each buffer
 * test opens its own MachineScope, so keys pushed in one test never reach another.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/bios.h"
#include "platform/bios_keyboard.h"
#include "platform/clock.h"
#include "platform/key_codes.h"
#include "platform/machine.h"

namespace {

// Names match without regard to case ("esc" gives the same code as "Esc"), and a "0x" form passes
// a raw 16-bit code through unchanged.
TEST(KeyCodes, NamedKeysGiveTheirBiosCodes) {
    const struct { const char* name; std::uint16_t code; } cases[] = {
        {"Enter", 0x1C0D}, {"Esc", 0x011B}, {"Tab", 0x0F09}, {"ShiftTab", 0x0F00},
        {"Backspace", 0x0E08}, {"Del", 0x5300}, {"Home", 0x4700}, {"End", 0x4F00},
        {"Up", 0x4800}, {"Down", 0x5000}, {"Left", 0x4B00}, {"Right", 0x4D00},
        {"F1", 0x3B00}, {"F10", 0x4400}, {"PgUp", 0x4900}, {"PgDn", 0x5100},
        {"Space", 0x3920}, {"esc", 0x011B}, {"0x4838", 0x4838},
    };
    for (const auto& c : cases) {
        auto code = platform::named_key_code(c.name);
        ASSERT_TRUE(code.has_value()) << c.name;
        EXPECT_EQ(*code, c.code) << c.name;
    }
    // Refused: names outside the table (F11, Escape), a hex prefix with no digits, five hex digits
    // that would not fit 16 bits, non-hex digits and the empty name.
    for (const char* bad : {"F11", "Escape", "0x", "0x12345", "0xZZ", ""})
        EXPECT_FALSE(platform::named_key_code(bad).has_value()) << bad;
}

// With alt set the character byte becomes 0 whatever the case, so 'x' and 'X' both give 0x2D00;
// digits under Alt get codes of their own (Alt-1 0x7800) rather than their plain scan code 0x02. A
// byte above 0x7F passes through with scan code 0.
TEST(KeyCodes, CharactersCarryTheirUsScanCode) {
    const struct { unsigned char c; bool alt; std::uint16_t code; } cases[] = {
        {'a', false, 0x1E61}, {'A', false, 0x1E41}, {'1', false, 0x0231}, {'+', false, 0x0D2B},
        {'-', false, 0x0C2D}, {'.', false, 0x342E}, {',', false, 0x332C}, {'k', false, 0x256B},
        {'z', false, 0x2C7A}, {'/', false, 0x352F}, {' ', false, 0x3920}, {'~', false, 0x297E},
        {'x', true, 0x2D00}, {'X', true, 0x2D00}, {'1', true, 0x7800}, {'0', true, 0x8100},
        {0xD6, false, 0x00D6}, // a GB2312 byte has no scan code
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::char_key_code(c.c, c.alt), c.code) << "char " << int(c.c) << " alt " << c.alt;
}

// bioskey(1) peeks at the head and returns 0 when the buffer is empty; bioskey(0) removes the
// head, so keys come out in the order pushed.
TEST(BiosKeyboard, PeekKeepsTheKeyAndReadRemovesIt) {
    platform::MachineScope scope;
    EXPECT_EQ(bioskey(1), 0);
    platform::push_key(0x1C0D);
    platform::push_key(0x011B);
    EXPECT_EQ(bioskey(1), 0x1C0D);
    EXPECT_EQ(bioskey(1), 0x1C0D);
    EXPECT_EQ(bioskey(0), 0x1C0D);
    EXPECT_EQ(bioskey(0), 0x011B);
    EXPECT_EQ(bioskey(1), 0);
}

// Peeks leave the machine clock where it was; only idle moves it.
TEST(BiosKeyboard, PeekDoesNotMoveTimeButIdleDoes) {
    platform::MachineScope scope;
    const std::int64_t t0 = scope->clock().now_ns();
    for (int i = 0; i < 10; ++i) bioskey(1);
    EXPECT_EQ(scope->clock().now_ns(), t0);
    bioskey(1);
    idle(platform::IdleReason::Busy);
    EXPECT_GT(scope->clock().now_ns(), t0);
}

// A program that polls bioskey(1) without ever idling must still see time pass: 5 * kPollsPerIdle
// polls are enough for the clock to move.
TEST(BiosKeyboard, PollLoopThatNeverIdlesStillSeesTimePass) {
    platform::MachineScope scope;
    const std::int64_t t0 = scope->clock().now_ns();
    for (int i = 0; i < 5 * platform::Machine::kPollsPerIdle; ++i) bioskey(1);
    EXPECT_GT(scope->clock().now_ns(), t0);
}

// Once kCapacity keys are waiting, push reports false and the extra key is not stored.
TEST(BiosKeyboard, FullBufferDropsTheKey) {
    platform::MachineScope scope;
    for (std::size_t i = 0; i < platform::BiosKeyboard::kCapacity; ++i)
        EXPECT_TRUE(scope->keyboard().push(static_cast<std::uint16_t>(0x1E61)));
    EXPECT_FALSE(scope->keyboard().push(0x011B));
}

// Bit 3 of bioskey(2) follows the Alt flag; set_shift_state replaces the whole byte, so writing
// 0x02 after Alt was set reads back exactly 0x02 with bit 3 gone.
TEST(BiosKeyboard, ShiftStateCarriesAltInBit3) {
    platform::MachineScope scope;
    EXPECT_EQ(bioskey(2) & 0x08, 0);
    scope->keyboard().set_alt(true);
    EXPECT_EQ(bioskey(2) & 0x08, 0x08);
    platform::set_shift_state(0x02);
    EXPECT_EQ(bioskey(2), 0x02);
}

} // namespace
