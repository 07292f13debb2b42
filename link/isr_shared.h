// A process-wide variable that the output interrupt and the foreground share.
//
// On the virtual clock the interrupt runs inside the foreground's idle(); on
// the real-time clock it runs on the clock's own thread. Every access is a
// relaxed atomic, so both clocks see whole values, and the counters that the
// interrupt advances while the foreground may reset them use one
// read-modify-write so that a foreground store is never overwritten by a
// stale count. Reads and stores look like those of a plain variable.
#pragma once
#include <atomic>

template <class T>
class isr_shared {
public:
    constexpr isr_shared(T v = T{}) noexcept : v_(v) {}
    isr_shared(const isr_shared&) = delete;
    // Copies the value, not the variable.
    isr_shared& operator=(const isr_shared& o) noexcept { return *this = o.get(); }

    operator T() const noexcept { return v_.load(std::memory_order_relaxed); }
    T get() const noexcept { return v_.load(std::memory_order_relaxed); }
    isr_shared& operator=(T v) noexcept
    {
        v_.store(v, std::memory_order_relaxed);
        return *this;
    }
    // Atomic increments (one read-modify-write each).
    T operator+=(T d) noexcept { return v_.fetch_add(d, std::memory_order_relaxed) + d; }
    T operator-=(T d) noexcept { return v_.fetch_sub(d, std::memory_order_relaxed) - d; }
    T operator++() noexcept { return *this += T(1); }

private:
    std::atomic<T> v_;
};
