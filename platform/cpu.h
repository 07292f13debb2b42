// The processor side of interrupts: the interrupt flag (CLI/STI) and the
// delivery of 8259 requests through the vector table.
//
// On the virtual clock everything runs on the foreground thread and a due
// interrupt is delivered synchronously (from idle(), enable() or a PIC mask
// write). On the real-time clock the clock thread delivers interrupts while
// holding the CPU lock; the foreground takes the same lock for disable() ...
// enable() and for each port access, so an interrupt routine never runs in
// the middle of a foreground port access or inside a disabled section, just
// as on the single processor of the original.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>

namespace platform {

class Pic8259;
class VectorTable;

class Cpu {
public:
    Cpu(Pic8259& pic, VectorTable& vectors, bool threaded);
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    // CLI / STI of the calling context. Inside an interrupt routine they only
    // change the flag (the routine's return restores it).
    void disable();
    void enable();
    bool interrupts_enabled() const { return if_.load(std::memory_order_relaxed); }

    // Delivers every request the PIC lets through while interrupts are
    // enabled. The caller owns the CPU (virtual foreground, or the clock
    // thread inside a CpuGuard). Does nothing inside an interrupt routine:
    // routines are not nested.
    void service();

    // Something may have become deliverable (unmasked, EOI, enable). On the
    // virtual clock delivers at once; on the real-time clock wakes the clock
    // thread through the hook it set.
    void notify();
    void set_wake_hook(std::function<void()> wake) { wake_ = std::move(wake); }

    bool threaded() const { return threaded_; }
    static bool in_interrupt();

    // Lock used by CpuGuard (threaded only).
    void acquire();
    void release();
    static bool held_by_this_thread();

private:
    Pic8259& pic_;
    VectorTable& vectors_;
    const bool threaded_;
    std::atomic<bool> if_{true};
    std::mutex mu_;
    bool foreground_holds_ = false;
    std::function<void()> wake_;
};

// Holds the CPU for the scope on the real-time clock (no-op on the virtual
// clock or when this thread already holds it).
class CpuGuard {
public:
    explicit CpuGuard(Cpu& cpu) : cpu_(cpu), taken_(cpu.threaded() && !Cpu::held_by_this_thread()) {
        if (taken_) cpu_.acquire();
    }
    ~CpuGuard() {
        if (taken_) cpu_.release();
    }
    CpuGuard(const CpuGuard&) = delete;
    CpuGuard& operator=(const CpuGuard&) = delete;
private:
    Cpu& cpu_;
    bool taken_;
};

} // namespace platform
