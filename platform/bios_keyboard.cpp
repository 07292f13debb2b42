#include "platform/bios_keyboard.h"

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/machine.h"

namespace platform {

bool BiosKeyboard::push(std::uint16_t code) {
    std::lock_guard<std::mutex> lock(mu_);
    if (keys_.size() >= kCapacity) return false;
    keys_.push_back(code);
    return true;
}

std::optional<std::uint16_t> BiosKeyboard::peek() const {
    std::lock_guard<std::mutex> lock(mu_);
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
}

std::optional<std::uint16_t> BiosKeyboard::pop() {
    std::lock_guard<std::mutex> lock(mu_);
    if (keys_.empty()) return std::nullopt;
    std::uint16_t k = keys_.front();
    keys_.pop_front();
    return k;
}

bool BiosKeyboard::empty() const {
    std::lock_guard<std::mutex> lock(mu_);
    return keys_.empty();
}

void BiosKeyboard::clear() {
    std::lock_guard<std::mutex> lock(mu_);
    keys_.clear();
}

void BiosKeyboard::set_alt(bool held) {
    std::uint8_t s = shift_state();
    set_shift_state(held ? static_cast<std::uint8_t>(s | kAltBit) : static_cast<std::uint8_t>(s & ~kAltBit));
}

bool esc_key_taken() {
    if (bioskey(1) == 0) return false;
    return (bioskey(0) & 0xFF) == 27;
}

void push_key(std::uint16_t code) { machine().keyboard().push(code); }
void set_shift_state(std::uint8_t state) { machine().keyboard().set_shift_state(state); }

} // namespace platform

// Service 01h and 02h are polls: they hand over due scripted input but do
// not move time; a loop polling them calls idle() itself (and a loop that
// forgets to is still given time every so many polls, see
// Machine::input_poll). Service 00h waits through idle(InputWait).
int bioskey(int cmd) {
    platform::Machine& m = platform::machine();
    platform::BiosKeyboard& kb = m.keyboard();
    switch (cmd) {
    case 0:
        for (;;) {
            m.input_poll();
            if (auto k = kb.pop()) return *k;
            idle(platform::IdleReason::InputWait);
        }
    case 1: {
        m.input_poll();
        auto k = kb.peek();
        return k ? *k : 0;
    }
    case 2:
        m.input_poll();
        return kb.shift_state();
    default:
        return 0;
    }
}
