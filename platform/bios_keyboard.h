// The BIOS keyboard buffer and shift state (interrupt 16h services 00h,
// 01h, 02h). Keys come from the window or the input script; the buffer
// holds 15 keys like the BIOS ring and drops keys typed into a full buffer.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace platform {

class BiosKeyboard {
public:
    static constexpr std::size_t kCapacity = 15;
    static constexpr std::uint8_t kAltBit = 0x08;

    // False (key dropped) when the buffer is full.
    bool push(std::uint16_t code);
    std::optional<std::uint16_t> peek() const;
    std::optional<std::uint16_t> pop();
    bool empty() const;
    void clear();

    std::uint8_t shift_state() const { return shift_.load(std::memory_order_relaxed); }
    void set_shift_state(std::uint8_t s) { shift_.store(s, std::memory_order_relaxed); }
    void set_alt(bool held);

private:
    mutable std::mutex mu_;
    std::deque<std::uint16_t> keys_;
    std::atomic<std::uint8_t> shift_{0};
};

} // namespace platform
