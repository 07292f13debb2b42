// The 8259 interrupt controller of the stand-in PC (master only, IRQ 0..7).
//
// Port 0x21: interrupt mask register (bit n set = IRQ n masked), read and
// written. Port 0x20: 0x20 is the non-specific end of interrupt (clears the
// highest-priority line in service), 0x60 + n the specific one; OCW3 0x0A /
// 0x0B select whether a read of 0x20 returns the request or the in-service
// register.
//
// A raised line stays requested (at most one request per line, as in the
// chip's request register) until it can be delivered: not masked, no line
// of equal or higher priority in service, and interrupts enabled at the CPU.
// A routine that never writes the end of interrupt blocks its own line and
// every lower-priority one, exactly as on the real chip.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/ports.h"

namespace platform {

class Pic8259 : public PortDevice {
public:
    static constexpr std::uint8_t kPowerOnMask = 0xB8; // timer, keyboard, cascade, floppy open

    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;

    // Device side: an edge on line irq.
    void raise(int irq);
    // CPU side: the line to deliver next (marked in service), or -1.
    int acknowledge();
    // The non-specific end of interrupt (as a write of 0x20 to port 0x20).
    void end_of_interrupt();

    // Called when a request may have become deliverable (mask or EOI write).
    void set_change_hook(std::function<void()> hook) { on_change_ = std::move(hook); }

    // State for tests and diagnostics.
    std::uint8_t mask() const { return imr_; }
    std::uint8_t requested() const { return irr_; }
    std::uint8_t in_service() const { return isr_; }
    unsigned long eoi_count() const { return eoi_count_; }
    // Requests that arrived while the same line was already requested.
    unsigned long merged_requests() const { return merged_; }

private:
    std::uint8_t imr_ = kPowerOnMask;
    std::uint8_t irr_ = 0;
    std::uint8_t isr_ = 0;
    bool read_isr_ = false;
    unsigned long eoi_count_ = 0;
    unsigned long merged_ = 0;
    std::function<void()> on_change_;
};

} // namespace platform
