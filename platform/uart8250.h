// An 8250 UART (COM1 at 0x3F8, COM2 at 0x2F8) at register level, with the
// far end of its cable behind the SerialPeer interface.
//
// Registers by offset from the base:
//   +0  read: receive buffer (RBR); write: transmit holding (THR);
//       divisor latch low while DLAB (LCR bit 7) is set
//   +1  interrupt enable (IER); divisor latch high while DLAB is set
//   +2  read: interrupt identification (IIR), always "none pending"
//   +3  line control (LCR): word length, stop bits, parity, break, DLAB
//   +4  modem control (MCR): DTR, RTS, OUT1, OUT2, loop
//   +5  line status (LSR)
//   +6  modem status (MSR)
//   +7  scratch
//
// Timing follows the clock: a written byte occupies the transmitter for one
// character time of the current line settings (holding register empty
// again when the shift register takes it, transmitter empty when its last
// stop bit is out); the peer is handed the byte at once with the time its
// stop bit leaves the wire. A received byte enters the receive buffer when
// the peer says it has arrived and the buffer is free. The UART raises no
// interrupts (its programs poll it) and has no loopback mode.
#pragma once
#include <cstdint>

#include "platform/ports.h"
#include "platform/serial_line.h"

namespace platform {

class Machine;

// Line status register bits.
struct LineStatus {
    static constexpr std::uint8_t kDataReady = 0x01;
    static constexpr std::uint8_t kOverrun = 0x02;
    static constexpr std::uint8_t kParity = kLineParityError;
    static constexpr std::uint8_t kFraming = kLineFramingError;
    static constexpr std::uint8_t kBreak = kLineBreak;
    static constexpr std::uint8_t kThrEmpty = 0x20;
    static constexpr std::uint8_t kTxEmpty = 0x40;
    // Bits that a read of the LSR clears.
    static constexpr std::uint8_t kErrors = kOverrun | kParity | kFraming | kBreak;
};

class Uart8250 : public PortDevice {
public:
    static constexpr std::uint16_t kCom1 = 0x3F8;
    static constexpr std::uint16_t kCom2 = 0x2F8;

    // `peer` (may be null: nothing on the cable) must outlive the UART.
    Uart8250(std::uint16_t base, SerialPeer* peer);

    // Registers the eight ports on the machine's bus and tells its virtual
    // clock when the line next changes; both end with the attachment.
    class Attachment {
    public:
        Attachment() = default;
        Attachment(Machine& m, PortHandle ports, int source);
        Attachment(Attachment&& o) noexcept;
        Attachment& operator=(Attachment&& o) noexcept;
        ~Attachment();
        // Leaves the ports and the clock's event source in place for the
        // rest of the process and forgets them (exit paths on which the
        // machine may already be gone).
        void keep_attached()
        {
            m_ = nullptr;
            ports_.keep_claimed();
        }
    private:
        void release();
        Machine* m_ = nullptr;
        PortHandle ports_;
        int source_ = -1;
    };
    [[nodiscard]] Attachment attach(Machine& m);

    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;

    // The next moment the registers change by themselves (holding register
    // or transmitter empty, a byte arriving), after now_ns; or the largest
    // time.
    std::int64_t next_event_after(std::int64_t now_ns);

    std::uint16_t base() const { return base_; }
    LineSettings line() const { return LineSettings::from_registers(divisor_latch_, lcr_); }
    std::uint8_t modem_control() const { return mcr_; }
    std::uint8_t interrupt_enable() const { return ier_; }

private:
    std::int64_t now() const;
    // Takes an arrived byte into the receive buffer when it is free.
    void receive(std::int64_t now);
    void transmit(std::uint8_t byte, std::int64_t now);
    std::uint8_t line_status(std::int64_t now);
    std::uint8_t modem_status();

    std::uint16_t base_;
    SerialPeer* peer_;
    std::uint16_t divisor_latch_ = 0;
    std::uint8_t ier_ = 0;
    std::uint8_t lcr_ = 0;
    std::uint8_t mcr_ = 0;
    std::uint8_t scratch_ = 0;
    std::uint8_t rbr_ = 0;
    bool data_ready_ = false;
    std::uint8_t errors_ = 0;        // LSR error bits not yet read
    std::int64_t thr_free_at_ = 0;   // holding register empty from then on
    std::int64_t tx_done_at_ = 0;    // transmitter empty from then on
    std::uint8_t last_msr_lines_ = 0;
    std::uint8_t msr_deltas_ = 0;
};

} // namespace platform
