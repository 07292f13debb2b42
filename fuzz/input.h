// Typed values taken off the front of a fuzz input, so a harness can build
// structured data (a parameter block, a set of variables) from the bytes.
// Every call succeeds: once the bytes are used up, the values are zero and
// strings empty, so each input means something.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

    bool empty() const { return p_ == end_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

    std::uint8_t byte();
    // sizeof(T) bytes as they lie in memory (zero-filled at the end).
    template <class T>
    T raw()
    {
        T v{};
        const std::size_t n = left() < sizeof(T) ? left() : sizeof(T);
        std::memcpy(&v, p_, n);
        p_ += n;
        return v;
    }
    // A floating-point value. One selector byte picks an edge value (zero,
    // signed zero, NaN, infinities, the largest and smallest values, the
    // limits of the integer types), an everyday value (two more bytes,
    // ±327.68 in steps of 0.01) or any bit pattern (eight more bytes).
    double real();
    // The bytes up to the next `stop` (which is consumed) or the end.
    std::string text_until(char stop);
    // Everything not yet taken.
    std::string rest();

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

} // namespace fuzz
