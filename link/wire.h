// The test-set link on the parallel port: the probe, the pulse patterns and
// command bytes, the reset and stop sequences, the sample clock.
//
// The three programs' links differ only in what a link_profile holds:
// wholetest ORs 0x20 into the switch byte for level inputs and stops with
// DA form B; advsim ORs 0x30 and stops like wholetest; the PORTGENE link of
// replay and the slip test ORs 0x30, stops with form A and silences the
// speaker. Everything else is this one implementation.
#pragma once
#include <cstdint>
#include "platform/safe_stop.h"

struct link_profile {
    std::uint8_t level_bits;  // ORed into _visw for level inputs (low byte of kr_in 0)
    bool portgene_stop;       // form A stop with the closing strobes, speaker off
};

inline constexpr link_profile kWholetestLink{0x20, false};
inline constexpr link_profile kAdvsimLink{0x30, false};
inline constexpr link_profile kPortgeneLink{0x30, true};

namespace lpt {

// Control register values: idle, and the pulse of each line.
inline constexpr std::uint8_t kIdle = 0x0E;
inline constexpr std::uint8_t kStrobe = 0x0F;    // command strobe
inline constexpr std::uint8_t kAutofd = 0x0C;    // switch strobe
inline constexpr std::uint8_t kInit = 0x0A;      // first DA pulse
inline constexpr std::uint8_t kSelectIn = 0x06;  // second DA pulse

// Command bytes.
inline constexpr std::uint8_t kReset = 0x35;
inline constexpr std::uint8_t kStart = 0xE9;
inline constexpr std::uint8_t kRun = 0x8A;          // run, whole-group tests
inline constexpr std::uint8_t kRunPortgene = 0xCA;  // run, replay and slip test

void data(std::uint8_t b);
void control(std::uint8_t b);
// Data byte, then a command strobe (0x0E, 0x0F, 0x0E).
void command(std::uint8_t b);
// Data byte, then a switch strobe (0x0C, 0x0E).
void switch_byte_out(std::uint8_t b);
// DA byte transfers: form A (0x0E, 0x0A, 0x0E, 0x06, 0x0E), form B (0x06, 0x0A, 0x0E).
void da_form_a(std::uint8_t b);
void da_form_b(std::uint8_t b);
// Long command strobe of every tick: 0x0E ×4, 0x0F ×10, 0x0E ×5.
void long_strobe();

// The switch byte of a program for the current kr_in.
std::uint8_t switch_byte(const link_profile& p);

// Probes 0x378, 0x278, 0x3BC (writes 0xAA to all three first) and sets
// port1..port3 for the first base that echoes 0xAA and then 0x55. A base
// that echoes 0xAA but not 0x55 ends the probe without a port. Returns
// whether a port was selected.
bool probe();

// The stop sequence on the port (the wire part of edac).
void stop_sequence(const link_profile& p);
// The same sequence as port writes for the current port1/port2, made in
// advance for the signal handler's stop. Fills at most `capacity` entries
// and returns how many the sequence has.
int stop_sequence_writes(const link_profile& p, platform::PortWrite* writes, int capacity);

} // namespace lpt

// Probe; without a port draws "NO LPT USED!" at (10, 350), closes graphics
// and ends the program with status 0. loc_tport is wholetest's name.
void tport();
void loc_tport();
// The same for linput, which prints the text instead of drawing it.
void tport_text();

// Reset sequence: reset command, zero code on the six channels, a strobe
// of a cleared data register.
void AT_Reset();
void loc_AT_Reset();

// PIT channel 0 with the low 16 bits of the divisor (mode 3, binary).
void SendTHL(long divisor);
void loc_SendTHL(long divisor);
void QSendTHL(long divisor);
