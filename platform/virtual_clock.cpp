#include "platform/virtual_clock.h"

#include <algorithm>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/pic8259.h"
#include "platform/pit8253.h"

namespace platform {

std::int64_t VirtualClock::next_edge() const { return m_.pit().next_edge_after(now_); }

void VirtualClock::step_to(std::int64_t t) {
    now_ = t;
    if (m_.pit().take_edges(now_) > 0) m_.pic().raise(0);
    m_.cpu().service();
}

void VirtualClock::idle(IdleReason why) {
    m_.note_idle();
    if (why == IdleReason::InputWait) m_.input_wait();
    step_to(std::min({next_edge(), m_.next_input_event(), m_.next_device_event(now_)}));
}

void VirtualClock::wait_until(std::int64_t deadline_ns) {
    m_.note_idle();
    while (now_ < deadline_ns) step_to(std::min(next_edge(), deadline_ns));
}

} // namespace platform
