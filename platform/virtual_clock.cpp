#include "platform/virtual_clock.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/pit8253.h"

namespace platform {

std::int64_t VirtualClock::next_edge() const { return m_.pit().next_edge_after(now_); }

void VirtualClock::step_to(std::int64_t t) {
    now_ = t;
    delivery_.run_due(*this);
}

void VirtualClock::stall(std::int64_t ns) { step_to(now_ + ns); }

// A stop that comes while time moves (a signal, or one raised by an
// interrupt routine) is acted on after the step, before the next tick.
void VirtualClock::idle(IdleReason why) {
    m_.note_idle();
    if (why == IdleReason::InputWait) m_.input_wait();
    step_to(std::min({next_edge(), m_.next_input_event(), m_.next_device_event(now_)}));
    m_.check_stop();
}

void VirtualClock::wait_until(std::int64_t deadline_ns) {
    m_.note_idle();
    while (now_ < deadline_ns) {
        step_to(std::min(next_edge(), deadline_ns));
        m_.check_stop();
    }
}

} // namespace platform
