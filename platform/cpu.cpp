/*
 * Models the interrupt flag and delivery: disable and enable set an atomic flag, and service()
 * takes requests from the PIC and calls vector 8 plus the IRQ. Threaded, the foreground's first
 * disable() takes the CPU mutex and enable() releases it and wakes the clock thread; unthreaded,
 * enable() and notify() deliver due interrupts at once.
 */
#include "platform/cpu.h"

#include "platform/machine.h"
#include "platform/pic8259.h"
#include "platform/vectors.h"

namespace platform {
namespace {
thread_local int t_held = 0;         // CPU lock depth of this thread
thread_local bool t_in_interrupt = false;
} // namespace

Cpu::Cpu(Pic8259& pic, VectorTable& vectors, bool threaded)
    : pic_(pic), vectors_(vectors), threaded_(threaded) {}

bool Cpu::in_interrupt() { return t_in_interrupt; }
bool Cpu::held_by_this_thread() { return t_held > 0; }

void Cpu::acquire() {
    mu_.lock();
    ++t_held;
}

void Cpu::release() {
    --t_held;
    mu_.unlock();
}

void Cpu::disable() {
    // Only the outermost foreground disable takes the lock; a thread already holding it through a
    // CpuGuard keeps that hold, and repeated disables never lock twice.
    if (threaded_ && !t_in_interrupt && !foreground_holds_) {
        if (t_held == 0) {
            acquire();
            foreground_holds_ = true;
        }
    }
    if_.store(false, std::memory_order_relaxed);
}

void Cpu::enable() {
    if_.store(true, std::memory_order_relaxed);
    if (t_in_interrupt) return;
    if (threaded_) {
        if (foreground_holds_) {
            foreground_holds_ = false;
            release();
        }
        if (wake_) wake_();
        return;
    }
    service();
}

void Cpu::notify() {
    if (threaded_) {
        if (wake_) wake_();
        return;
    }
    service();
}

void Cpu::service() {
    if (t_in_interrupt) return;
    while (interrupts_enabled()) {
        int irq = pic_.acknowledge();
        if (irq < 0) break;
        // Example: IRQ0 runs vector 8, IRQ1 vector 9; with no routine set, the request is ended at
        // the PIC instead.
        interrupt_routine routine = vectors_.get(8 + irq);
        t_in_interrupt = true;
        if_.store(false, std::memory_order_relaxed);
        if (routine) routine();
        else pic_.end_of_interrupt();
        // The return from the routine restores the flag it interrupted.
        if_.store(true, std::memory_order_relaxed);
        t_in_interrupt = false;
    }
}

} // namespace platform

platform::interrupt_routine getvect(int vector) { return platform::machine().vectors().get(vector); }
void setvect(int vector, platform::interrupt_routine routine) { platform::machine().vectors().set(vector, routine); }
void disable() { platform::machine().cpu().disable(); }
void enable() { platform::machine().cpu().enable(); }
