// Time of the stand-in PC: one interface, two clocks (virtual, real-time).
//
// Every busy wait, key poll, delay and flag poll goes through idle(). On the
// virtual clock time moves only inside idle(): it advances to the next event
// (next IRQ0, next scripted input, end of a delay) and runs due interrupts
// synchronously. On the real-time clock idle() yields briefly and presents
// the window; IRQ0 comes from the clock's own thread.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Why the program is idling. InputWait marks a poll of a loop that waits for
// the operator (event loop, dialog, blocking key read); when the input script
// is exhausted such a wait ends the program instead of hanging.
enum class IdleReason { Busy, InputWait };

class Clock {
public:
    virtual ~Clock() = default;
    // Nanoseconds since the machine started.
    virtual std::int64_t now_ns() const = 0;
    virtual void idle(IdleReason why) = 0;
    // Waits until now_ns() >= deadline, running interrupts as they fall due.
    virtual void wait_until(std::int64_t deadline_ns) = 0;
    virtual bool is_virtual() const = 0;
};

// Called from idle() of either clock (e.g. to present the window and pump
// its events). Returns an id for remove_idle_hook.
int add_idle_hook(std::function<void()> hook);
void remove_idle_hook(int id);
// Runs every idle hook once (the clocks call this from idle()).
void run_idle_hooks();

} // namespace platform

// The one wait primitive of the foreground.
void idle(platform::IdleReason why = platform::IdleReason::Busy);
// Seconds since start on the machine's clock (for logs and captures).
double clock_seconds();
