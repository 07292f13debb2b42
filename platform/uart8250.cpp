/*
 * Emulates an 8250 UART at register level. Port reads and writes dispatch on the offset from
 * base_, and DLAB in LCR switches offsets 0 and 1 to the divisor latch. Transmit timing is kept as
 * two timestamps that an LSR read compares with the machine clock; next_event_after reports them
 * to the clock through the event source that attach registers. Received bytes are pulled from the
 * peer only when a register read needs one and RBR is free. Attachment owns the port claim and the
 * event source and ends both.
 */
#include "platform/uart8250.h"

#include <algorithm>
#include <utility>

#include "platform/machine.h"

namespace platform {

namespace {
constexpr std::uint8_t kDlab = 0x80;
constexpr std::uint8_t kNoInterruptPending = 0x01;
} // namespace

Uart8250::Uart8250(std::uint16_t base, SerialPeer* peer) : base_(base), peer_(peer) {}

Uart8250::Attachment::Attachment(Machine& m, PortHandle ports, int source)
    : m_(&m), ports_(std::move(ports)), source_(source) {}

Uart8250::Attachment::Attachment(Attachment&& o) noexcept
    : m_(o.m_), ports_(std::move(o.ports_)), source_(o.source_) {
    // Clearing the source's machine makes its destructor skip remove_event_source, so the source
    // is removed only once.
    o.m_ = nullptr;
}

Uart8250::Attachment& Uart8250::Attachment::operator=(Attachment&& o) noexcept {
    if (this != &o) {
        // This attachment's own ports and source are let go before it takes over the other's.
        release();
        m_ = o.m_;
        ports_ = std::move(o.ports_);
        source_ = o.source_;
        o.m_ = nullptr;
    }
    return *this;
}

Uart8250::Attachment::~Attachment() { release(); }

void Uart8250::Attachment::release() {
    // This is skipped after a move or keep_attached, both of which clear m_.
    if (m_) m_->remove_event_source(source_);
    m_ = nullptr;
    ports_ = PortHandle();
}

Uart8250::Attachment Uart8250::attach(Machine& m) {
    PortHandle ports = m.bus().claim(base_, static_cast<std::uint16_t>(base_ + 7), this);
    // The lambda captures this, so the UART must outlive the returned Attachment.
    const int source = m.add_event_source([this](std::int64_t now) { return next_event_after(now); });
    return Attachment(m, std::move(ports), source);
}

std::int64_t Uart8250::now() const { return machine().clock().now_ns(); }

void Uart8250::receive(std::int64_t now) {
    // A byte still unread in RBR keeps the peer's next byte waiting at the peer instead of
    // overwriting it.
    if (data_ready_ || !peer_) return;
    if (auto b = peer_->next_byte(line(), now)) {
        rbr_ = b->value;
        // Error bits accumulate across bytes until the next LSR read clears them.
        errors_ |= b->errors & (LineStatus::kParity | LineStatus::kFraming | LineStatus::kBreak);
        data_ready_ = true;
    }
}

void Uart8250::transmit(std::uint8_t byte, std::int64_t now) {
    // The byte waits in the holding register until the shift register has
    // sent the previous one; a byte written while the holding register is
    // still full is queued behind it rather than lost.
    const std::int64_t start = std::max(now, tx_done_at_);
    thr_free_at_ = start;
    // Example: at now = 0 with tx_done_at_ = 500, the byte starts at 500, THR is free from 500 and
    // the transmitter from 500 + char_ns.
    tx_done_at_ = start + line().char_ns();
    if (peer_) peer_->on_byte(byte, line(), tx_done_at_);
}

std::uint8_t Uart8250::line_status(std::int64_t now) {
    receive(now);
    std::uint8_t lsr = errors_;
    if (data_ready_) lsr |= LineStatus::kDataReady;
    // The empty bits come from the clock alone, so polling LSR sees them turn on without any event
    // being delivered.
    if (now >= thr_free_at_) lsr |= LineStatus::kThrEmpty;
    if (now >= tx_done_at_) lsr |= LineStatus::kTxEmpty;
    // Only the error bits clear on a read; data ready and the empty bits are recomputed each time.
    errors_ = 0;
    return lsr;
}

std::uint8_t Uart8250::modem_status() {
    // The upper nibble holds the line states from the peer; the lower nibble is built here from
    // the changes since the last read.
    const std::uint8_t lines = peer_ ? static_cast<std::uint8_t>(peer_->modem_status() & 0xF0) : 0;
    const std::uint8_t changed = lines ^ last_msr_lines_;
    if (changed & kMsrCts) msr_deltas_ |= 0x01;
    if (changed & kMsrDsr) msr_deltas_ |= 0x02;
    if ((last_msr_lines_ & kMsrRi) && !(lines & kMsrRi)) msr_deltas_ |= 0x04; // trailing edge of ring
    if (changed & kMsrDcd) msr_deltas_ |= 0x08;
    last_msr_lines_ = lines;
    const std::uint8_t msr = lines | msr_deltas_;
    // The deltas cover the interval since the previous MSR read and are reset by it.
    msr_deltas_ = 0;
    return msr;
}

std::uint8_t Uart8250::read(std::uint16_t port) {
    const std::int64_t t = now();
    switch (port - base_) {
    case 0:
        if (lcr_ & kDlab) return static_cast<std::uint8_t>(divisor_latch_ & 0xFF);
        // RBR first pulls in an arrived byte and then frees the buffer; with nothing arrived, the
        // previous rbr_ value is returned again.
        receive(t);
        data_ready_ = false;
        return rbr_;
    case 1:
        if (lcr_ & kDlab) return static_cast<std::uint8_t>(divisor_latch_ >> 8);
        return ier_;
    // No interrupts are raised, so IIR never reports one pending.
    case 2: return kNoInterruptPending;
    case 3: return lcr_;
    case 4: return mcr_;
    case 5: return line_status(t);
    case 6: return modem_status();
    case 7: return scratch_;
    default: return 0xFF;
    }
}

void Uart8250::write(std::uint16_t port, std::uint8_t value) {
    switch (port - base_) {
    case 0:
        if (lcr_ & kDlab)
            divisor_latch_ = static_cast<std::uint16_t>((divisor_latch_ & 0xFF00) | value);
        else
            transmit(value, now());
        break;
    case 1:
        if (lcr_ & kDlab)
            divisor_latch_ = static_cast<std::uint16_t>((divisor_latch_ & 0x00FF) | (value << 8));
        else
            ier_ = value & 0x0F;
        break;
    case 3:
        lcr_ = value;
        // Peer settings change only when DLAB is cleared, so a divisor written in two halves
        // reaches the device once, with the LCR write that ends it.
        if (!(lcr_ & kDlab) && peer_) peer_->set_line(line());
        break;
    case 4:
        // Only the five defined MCR bits are kept.
        mcr_ = value & 0x1F;
        if (peer_) peer_->set_modem_control(mcr_);
        break;
    case 7: scratch_ = value; break;
    default: break; // IIR and the status registers are read-only
    }
}

std::int64_t Uart8250::next_event_after(std::int64_t now_ns) {
    std::int64_t next = SerialPeer::kNever;
    if (thr_free_at_ > now_ns) next = std::min(next, thr_free_at_);
    if (tx_done_at_ > now_ns) next = std::min(next, tx_done_at_);
    // While RBR holds an unread byte, an arrival is no event, because receive would not take it.
    if (!data_ready_ && peer_) {
        const std::int64_t arrival = peer_->next_arrival_ns();
        if (arrival > now_ns) next = std::min(next, arrival);
    }
    return next;
}

} // namespace platform
