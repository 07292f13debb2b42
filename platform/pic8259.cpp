/*
 * Keeps the mask, request and in-service registers of one interrupt controller. Devices call
 * raise(), the CPU takes lines with acknowledge(), and handlers clear them with end-of-interrupt
 * writes; each mask or end-of-interrupt change calls the change hook.
 */
#include "platform/pic8259.h"

namespace platform {

std::uint8_t Pic8259::read(std::uint16_t port) {
    if ((port & 1) != 0) return imr_;
    return read_isr_ ? isr_ : irr_;
}

void Pic8259::write(std::uint16_t port, std::uint8_t value) {
    if ((port & 1) != 0) {
        imr_ = value;
        if (on_change_) on_change_();
        return;
    }
    // For OCW3, only bit 1 set selects the read register: 0x0B selects in-service and 0x0A selects
    // request.
    if ((value & 0x18) == 0x08) { // OCW3
        if ((value & 0x02) != 0) read_isr_ = (value & 0x01) != 0;
        return;
    }
    if ((value & 0x10) != 0) return; // ICW1: re-initialisation is not emulated
    // OCW2
    const std::uint8_t cmd = value & 0xE0;
    if (cmd == 0x20) {
        end_of_interrupt();
        return;
    }
    if (cmd == 0x60) {
        // A specific end of interrupt clears only bit n; for example, 0x63 clears IRQ 3.
        isr_ &= static_cast<std::uint8_t>(~(1u << (value & 7)));
        ++eoi_count_;
        if (on_change_) on_change_();
    }
}

void Pic8259::end_of_interrupt() {
    for (int n = 0; n < 8; ++n) {
        if ((isr_ & (1u << n)) != 0) {
            isr_ &= static_cast<std::uint8_t>(~(1u << n));
            break;
        }
    }
    ++eoi_count_;
    if (on_change_) on_change_();
}

void Pic8259::raise(int irq) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (irq & 7));
    if ((irr_ & bit) != 0) ++merged_;
    irr_ |= bit;
}

int Pic8259::acknowledge() {
    for (int n = 0; n < 8; ++n) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << n);
        if ((isr_ & bit) != 0) return -1; // this or a higher-priority line is in service
        if ((irr_ & bit) != 0 && (imr_ & bit) == 0) {
            irr_ &= static_cast<std::uint8_t>(~bit);
            isr_ |= bit;
            return n;
        }
    }
    return -1;
}

} // namespace platform
