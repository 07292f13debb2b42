#include "platform/ports.h"

#include <algorithm>
#include <atomic>
#include <time.h>

#include "platform/cpu.h"
#include "platform/machine.h"

namespace platform {

namespace {
// Sealing (see seal_port_writes). A counted writer counts itself in before
// the bus looks at the seal, the sealer sets the seal before it counts the
// writers, so a counted write either sees the seal or is waited for.
std::atomic<bool> g_sealed{false};
std::atomic<int> g_writes_in_flight{0};
thread_local int t_writes_in_flight = 0;  // of this thread (a handler may interrupt one)
} // namespace

struct CountedWrite {
    CountedWrite() {
        g_writes_in_flight.fetch_add(1);
        ++t_writes_in_flight;
    }
    ~CountedWrite() {
        --t_writes_in_flight;
        g_writes_in_flight.fetch_sub(1);
    }
};

void seal_port_writes() {
    g_sealed.store(true);  // sequentially consistent: ordered before the count below
    // Writes of other threads that got past the seal; one interrupted on
    // this thread never finishes and is not waited for.
    for (int spins = 0; g_writes_in_flight.load() > t_writes_in_flight && spins < 50000; ++spins) {
        timespec ts{0, 1000};
        ::nanosleep(&ts, nullptr);
    }
}

bool port_writes_sealed() { return g_sealed.load(std::memory_order_relaxed); }

PortBus::PortBus() : table_(65536, nullptr) {}

PortHandle& PortHandle::operator=(PortHandle&& o) noexcept {
    if (this != &o) {
        if (bus_) bus_->release(id_);
        bus_ = o.bus_;
        id_ = o.id_;
        o.bus_ = nullptr;
    }
    return *this;
}

PortHandle::~PortHandle() {
    if (bus_) bus_->release(id_);
}

PortHandle PortBus::claim(std::uint16_t first, std::uint16_t last, PortDevice* dev) {
    if (last < first) std::swap(first, last);
    int id = next_id_++;
    ranges_.push_back(Range{first, last, dev, id});
    rebuild();
    return PortHandle(this, id);
}

// The most recent claim of a port answers it, so a test can put a device in
// front of an existing one for the life of its handle.
void PortBus::rebuild() {
    table_.assign(65536, nullptr);
    for (const Range& r : ranges_)
        for (std::uint32_t p = r.first; p <= r.last; ++p) table_[p] = r.dev;
}

std::uint8_t PortBus::read(std::uint16_t port) {
    PortDevice* d = table_[port];
    return d ? d->read(port) : 0xFF;
}

void PortBus::write(std::uint16_t port, std::uint8_t value) {
    PortDevice* d = table_[port];
    if (d && !g_sealed.load()) d->write(port, value);
}

void PortBus::write_from_signal(std::uint16_t port, std::uint8_t value) {
    if (PortDevice* d = table_[port]) d->write_from_signal(port, value);
}

void PortBus::release(int id) {
    ranges_.erase(std::remove_if(ranges_.begin(), ranges_.end(),
                                 [id](const Range& r) { return r.id == id; }),
                  ranges_.end());
    rebuild();
}

} // namespace platform

// On the real-time clock writes come from two threads (the foreground and
// the clock's interrupt thread), so each is counted for the seal to wait on.
// On the virtual clock every write comes from the foreground; a signal
// handler on another thread can then see at most the one write in progress
// land after its stop sequence, and a single register write cannot start
// the output again.
void outportb(std::uint16_t port, std::uint8_t value) {
    platform::Machine& m = platform::machine();
    if (!m.cpu().threaded()) {
        m.bus().write(port, value);
        return;
    }
    platform::CpuGuard guard(m.cpu());
    platform::CountedWrite counted;
    m.bus().write(port, value);
}

std::uint8_t inportb(std::uint16_t port) {
    platform::Machine& m = platform::machine();
    if (!m.cpu().threaded()) return m.bus().read(port);
    platform::CpuGuard guard(m.cpu());
    return m.bus().read(port);
}
