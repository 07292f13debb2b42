/*
 * Maps script key names and characters to BIOS keyboard codes: the scan code goes in the high byte
 * and the character in the low byte, with 0 for keys that have no character.
 */
#include "platform/key_codes.h"

#include <cctype>
#include <cstdlib>

namespace platform {
namespace {

struct Named { const char* name; std::uint16_t code; };
constexpr Named kNamed[] = {
    {"Enter", 0x1C0D}, {"Esc", 0x011B}, {"Tab", 0x0F09}, {"ShiftTab", 0x0F00},
    {"Backspace", 0x0E08}, {"Del", 0x5300}, {"Home", 0x4700}, {"End", 0x4F00},
    {"Up", 0x4800}, {"Down", 0x5000}, {"Left", 0x4B00}, {"Right", 0x4D00},
    {"PgUp", 0x4900}, {"PgDn", 0x5100}, {"Space", 0x3920},
    {"F1", 0x3B00}, {"F2", 0x3C00}, {"F3", 0x3D00}, {"F4", 0x3E00}, {"F5", 0x3F00},
    {"F6", 0x4000}, {"F7", 0x4100}, {"F8", 0x4200}, {"F9", 0x4300}, {"F10", 0x4400},
};

bool same_name(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Whole names must match, ignoring case: "enter" matches Enter, but "Ent" does not.
    return i == a.size() && b[i] == '\0';
}

// Scan code of each printable ASCII character (0x20..0x7E), shifted or not.
std::uint8_t scan_of(unsigned char c) {
    static const char* const rows[] = {
        // scan codes 0x02..0x0D
        "1234567890-=", "!@#$%^&*()_+",
        // 0x10..0x1B
        "qwertyuiop[]", "QWERTYUIOP{}",
        // 0x1E..0x29
        "asdfghjkl;'`", "ASDFGHJKL:\"~",
        // 0x2B..0x35
        "\\zxcvbnm,./", "|ZXCVBNM<>?",
    };
    static const std::uint8_t first[] = {0x02, 0x02, 0x10, 0x10, 0x1E, 0x1E, 0x2B, 0x2B};
    if (c == ' ') return 0x39;
    for (int r = 0; r < 8; ++r)
        for (int i = 0; rows[r][i] != '\0'; ++i)
            if (static_cast<unsigned char>(rows[r][i]) == c) return static_cast<std::uint8_t>(first[r] + i);
    switch (c) {
    case '\r': return 0x1C;
    case '\t': return 0x0F;
    case 0x08: return 0x0E;
    case 0x1B: return 0x01;
    // 0 for any character not found in the rows or listed here.
    default: return 0;
    }
}

} // namespace

std::optional<std::uint16_t> named_key_code(const std::string& name) {
    for (const Named& n : kNamed)
        if (same_name(name, n.name)) return n.code;
    // A literal code needs one to four hex digits after 0x: "0x3B00" gives the F1 code.
    if (name.size() > 2 && name.size() <= 6 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        char* end = nullptr;
        unsigned long v = std::strtoul(name.c_str() + 2, &end, 16);
        if (end != nullptr && *end == '\0' && v <= 0xFFFF) return static_cast<std::uint16_t>(v);
    }
    return std::nullopt;
}

std::uint16_t char_key_code(unsigned char c, bool alt) {
    // Bytes of 0x80 and above, such as GB2312 bytes, are sent with scan code 0.
    if (c >= 0x80) return c;
    std::uint8_t scan = scan_of(c);
    // Alt with a letter sends the scan code alone, so Alt-a gives 0x1E00. Alt-1 gives 0x7800 and
    // Alt-0 gives 0x8100, while Alt with any other character changes nothing.
    if (alt && std::isalnum(c)) {
        if (std::isdigit(c)) // Alt-1 .. Alt-9, Alt-0 have their own codes
            return static_cast<std::uint16_t>((c == '0' ? 0x81 : 0x77 + (c - '0')) << 8);
        return static_cast<std::uint16_t>(scan << 8);
    }
    return static_cast<std::uint16_t>((scan << 8) | c);
}

} // namespace platform
