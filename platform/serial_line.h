// The far end of a serial cable, as the stand-in 8250 UART sees it.
//
// The UART (platform/uart8250.h) owns the PC's registers; what is at the
// other end of the cable — the simulated relay, a real serial device or a
// pseudo-terminal, a scripted peer in a test — implements SerialPeer. Bytes
// cross the cable with their times on the machine's clock, so a peer can
// answer with real line timing and the virtual clock can step to the moment
// the next byte arrives.
#pragma once
#include <cstdint>
#include <limits>
#include <optional>

namespace platform {

// Line settings as the UART's divisor latch and line control register give
// them. The UART's clock is 1.8432 MHz, 16 clocks per bit: divisor 6 is
// 19200 baud.
struct LineSettings {
    static constexpr std::uint32_t kUartClockHz = 1843200;

    std::uint32_t divisor = 0;  // 1..65536 (a latch of 0 counts as 65536)
    std::uint8_t lcr = 0;       // word length, stop bits, parity (DLAB and break masked off)

    static LineSettings from_registers(std::uint16_t latch, std::uint8_t lcr) {
        return LineSettings{latch == 0 ? 65536u : latch, static_cast<std::uint8_t>(lcr & 0x3F)};
    }
    int data_bits() const { return 5 + (lcr & 0x03); }
    bool two_stop_bits() const { return (lcr & 0x04) != 0; }
    bool parity() const { return (lcr & 0x08) != 0; }
    bool even_parity() const { return (lcr & 0x10) != 0; }
    bool stick_parity() const { return (lcr & 0x20) != 0; }
    double baud() const { return kUartClockHz / 16.0 / divisor; }
    // Bits of one character on the wire: start, data, parity, stop.
    int frame_bits() const { return 1 + data_bits() + (parity() ? 1 : 0) + (two_stop_bits() ? 2 : 1); }
    // Time one character takes on the wire.
    std::int64_t char_ns() const {
        return static_cast<std::int64_t>(frame_bits() * 16.0 * divisor * 1e9 / kUartClockHz);
    }
    bool operator==(const LineSettings&) const = default;
};

// 19200 baud, 8 data bits, odd parity, 1 stop bit: the relay's line.
inline constexpr LineSettings kLine19200_8O1{6, 0x0B};

// Line status bits a received byte can carry (as in the UART's LSR).
inline constexpr std::uint8_t kLineParityError = 0x04;
inline constexpr std::uint8_t kLineFramingError = 0x08;
inline constexpr std::uint8_t kLineBreak = 0x10;

struct LineByte {
    std::uint8_t value = 0;
    std::uint8_t errors = 0;  // kLineParityError | kLineFramingError | kLineBreak
};

// Modem control lines from the PC (the UART's MCR) and status lines to it
// (the upper half of its MSR).
inline constexpr std::uint8_t kMcrDtr = 0x01;
inline constexpr std::uint8_t kMcrRts = 0x02;
inline constexpr std::uint8_t kMsrCts = 0x10;
inline constexpr std::uint8_t kMsrDsr = 0x20;
inline constexpr std::uint8_t kMsrRi = 0x40;
inline constexpr std::uint8_t kMsrDcd = 0x80;

class SerialPeer {
public:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    virtual ~SerialPeer() = default;

    // The PC's line settings changed (the program finished writing the line
    // control register).
    virtual void set_line(const LineSettings& line) {}
    // The PC's modem control register changed.
    virtual void set_modem_control(std::uint8_t mcr) {}
    // Status lines the peer drives (kMsrCts | kMsrDsr | kMsrRi | kMsrDcd).
    virtual std::uint8_t modem_status() { return 0; }

    // A byte the PC transmits; its last stop bit leaves the wire at done_ns.
    virtual void on_byte(std::uint8_t byte, const LineSettings& line, std::int64_t done_ns) = 0;
    // The next byte for the PC that has fully arrived by now_ns, if any. The
    // UART asks only while its receive register is free: a peer holds its
    // next byte until then, as a host's serial buffer does.
    virtual std::optional<LineByte> next_byte(const LineSettings& line, std::int64_t now_ns) = 0;
    // When the next byte will have arrived, or kNever when none is on its
    // way (the virtual clock steps there).
    virtual std::int64_t next_arrival_ns() const { return kNever; }
};

} // namespace platform
