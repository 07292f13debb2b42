/*
 * Emulates timer channel 0 without ticking. Edge times are computed from the load time and
 * divisor, and edges_taken_ counts the edges already handed out. load() resets both and bumps the
 * generation. Port reads compute the current count from the clock or return a latched snapshot,
 * with the access mode choosing the bytes.
 */
#include "platform/pit8253.h"

namespace platform {
namespace {
constexpr std::int64_t kNsPerSecond = 1000000000;
}

Pit8253::Pit8253(std::function<std::int64_t()> now) : now_(std::move(now)) {
    load_ns_ = now_();
}

std::int64_t Pit8253::edge_time(std::int64_t k) const {
    // The 128-bit product avoids overflow. For divisor 65536 and k=1, the edge falls 54925401 ns
    // after load, rounded down.
    __int128 span = static_cast<__int128>(k) * divisor_ * kNsPerSecond / kInputHz;
    return load_ns_ + static_cast<std::int64_t>(span);
}

// The number of edges at or before t: the largest k with edge_time(k) <= t.
std::int64_t Pit8253::edges_until(std::int64_t t) const {
    if (t <= load_ns_) return 0;
    // This estimate can be off by one because of the rounding in edge_time, so the loops below
    // settle it.
    __int128 k = static_cast<__int128>(t - load_ns_) * kInputHz / (static_cast<__int128>(divisor_) * kNsPerSecond);
    std::int64_t kk = static_cast<std::int64_t>(k);
    // edge_time rounds down, so an edge may fall a nanosecond earlier than
    // the exact quotient says.
    while (edge_time(kk + 1) <= t) ++kk;
    while (kk > 0 && edge_time(kk) > t) --kk;
    return kk;
}

std::int64_t Pit8253::next_edge_after(std::int64_t t) const {
    return edge_time(edges_until(t) + 1);
}

std::int64_t Pit8253::take_edges(std::int64_t now) {
    std::int64_t k = edges_until(now);
    std::int64_t n = k - edges_taken_;
    // An earlier now than the last call yields zero edges instead of a negative count.
    if (n < 0) n = 0;
    edges_taken_ = k;
    return n;
}

std::int64_t Pit8253::oldest_due_edge(std::int64_t now) const {
    return edges_until(now) > edges_taken_ ? edge_time(edges_taken_ + 1) : -1;
}

void Pit8253::load(std::uint32_t count) {
    // Reloading starts the edge count again from the new load time, so edges of the old period are
    // dropped.
    divisor_ = count == 0 ? 65536u : count;
    load_ns_ = now_();
    edges_taken_ = 0;
    ++generation_;
    if (on_reload_) on_reload_();
}

std::uint8_t Pit8253::read(std::uint16_t port) {
    if (port != 0x40) return 0xFF;
    std::uint16_t value;
    if (latched_) {
        value = latch_;
    } else {
        // Counter value, counting down once per input clock from the divisor.
        __int128 clocks = static_cast<__int128>(now_() - load_ns_) * kInputHz / kNsPerSecond;
        value = static_cast<std::uint16_t>(divisor_ - static_cast<std::uint32_t>(clocks % divisor_));
    }
    std::uint8_t byte;
    if (access_ == 2) byte = static_cast<std::uint8_t>(value >> 8);
    else if (access_ == 1) byte = static_cast<std::uint8_t>(value);
    else {
        // In low-then-high mode the latch is held until its high byte has been read.
        byte = latch_high_next_ ? static_cast<std::uint8_t>(value >> 8) : static_cast<std::uint8_t>(value);
        latch_high_next_ = !latch_high_next_;
        if (!latch_high_next_) latched_ = false;
        return byte;
    }
    latched_ = false;
    return byte;
}

void Pit8253::write(std::uint16_t port, std::uint8_t value) {
    if (port == 0x43) {
        if ((value >> 6) != 0) return; // channels 1 and 2 are not emulated
        const int access = (value >> 4) & 3;
        // The count is captured now, so two byte reads in low-then-high mode return halves of the
        // same value.
        if (access == 0) { // counter latch command
            __int128 clocks = static_cast<__int128>(now_() - load_ns_) * kInputHz / kNsPerSecond;
            latch_ = static_cast<std::uint16_t>(divisor_ - static_cast<std::uint32_t>(clocks % divisor_));
            latched_ = true;
            latch_high_next_ = false;
            return;
        }
        access_ = access;
        expect_high_ = false;
        latch_high_next_ = false;
        return;
    }
    if (port != 0x40) return;
    switch (access_) {
    // One-byte modes load immediately. Low-then-high waits for the second byte: 0x9C then 0x2E
    // loads 11932, about 100 Hz.
    case 1: load(value); break;
    case 2: load(static_cast<std::uint32_t>(value) << 8); break;
    default:
        if (!expect_high_) {
            low_ = value;
            expect_high_ = true;
        } else {
            expect_high_ = false;
            load(static_cast<std::uint32_t>(low_) | (static_cast<std::uint32_t>(value) << 8));
        }
    }
}

} // namespace platform
