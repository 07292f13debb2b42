// The relay settings reader: the PC's side of the relay's serial protocol,
// on an 8250 UART driven through its registers (no BIOS serial service, no
// UART interrupts), with time-outs counted on the BIOS tick count.
//
// The PC asks the relay at an address for its settings, polls the devices
// 1..6 and receives the settings as one checksummed text message; the text
// is then searched for fixed three-letter keys.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

// Port number 0 is COM1 (0x3F8), 1 is COM2 (0x2F8).
std::uint16_t com_base(int port);

// Status word bits.
constexpr unsigned kComTimeout = 0x8000;       // bit 15: the byte timed out
constexpr unsigned kComLineErrors = 0x1E;      // LSR: overrun, parity, framing, break
constexpr unsigned kComWordErrors = 0x1A00;    // what send() counts as a line error

// One byte operation on the UART. cmd 0 initialises the line (19200 baud,
// 8 data bits, odd parity, 1 stop bit, DTR and RTS, no UART interrupts),
// 1 sends `byte`, 2 receives a byte (RTS dropped while listening), 3 reads
// the status; any other cmd returns 0. Result: the line status in the high
// byte (bit 15 set on a time-out: 2 ticks for a send, 6 for a receive,
// counted from the call), the received byte (cmd 2) or the modem status
// (otherwise) in the low byte. A received byte that comes with a line error
// is dropped, and the receive goes on waiting for a clean one.
unsigned bioscom(int cmd, int byte, int port);

// Sends tx[1..tx[0]], then receives rx[0] bytes into rx[1..rx[0]], on the
// given port. 0 on success; 16 a send timed out, 32 a send saw a line
// error, 1 a receive timed out, 2 a receive saw a line error. Bytes not
// received keep their values.
int send(const std::uint8_t* tx, std::uint8_t* rx, int port);

// Reads the settings text of the relay at `addr` (setting group `group`)
// on `port`. Null when the relay did not send them within five rounds of
// polls, sent a bad message (checksum, cut short, length below 2), or Esc
// was pressed.
std::unique_ptr<char[]> readdzh(int port, int addr, int group);

// The number in the 7 − skip characters that begin `skip` characters after
// the first occurrence of `key` in `text` (leading blanks allowed, the
// number ends at the first character that cannot belong to it, no digits
// give 0). 0 when the key is missing.
double getdzh(const char* text, const char* key, int skip);

// The keys of the settings text in the order of the settings array, and
// the skip each is read with.
struct DzhKey {
    const char* key;
    int skip;
};
inline constexpr std::array<DzhKey, 14> kDzhKeys{{
    {"SNo", 5}, {"XX1", 3}, {"TX1", 3}, {"XD1", 3}, {"TD1", 3}, {"XX2", 3}, {"TX2", 3},
    {"XD2", 3}, {"TD2", 3}, {"XX3", 3}, {"TX3", 3}, {"TCH", 3}, {" KX", 3}, {" KR", 3},
}};

// Reads the 14 settings of a settings text into values[0..13]. False, with
// values untouched, when a key is missing (a reach read as 0 would judge
// every run wrongly).
bool read_settings_text(const char* text, double (&values)[14]);
