#include "platform/ports.h"

#include <algorithm>

#include "platform/cpu.h"
#include "platform/machine.h"

namespace platform {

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
    PortDevice* d = table_.empty() ? nullptr : table_[port];
    return d ? d->read(port) : 0xFF;
}

void PortBus::write(std::uint16_t port, std::uint8_t value) {
    PortDevice* d = table_.empty() ? nullptr : table_[port];
    if (d) d->write(port, value);
}

void PortBus::release(int id) {
    ranges_.erase(std::remove_if(ranges_.begin(), ranges_.end(),
                                 [id](const Range& r) { return r.id == id; }),
                  ranges_.end());
    rebuild();
}

} // namespace platform

void outportb(std::uint16_t port, std::uint8_t value) {
    platform::Machine& m = platform::machine();
    if (!m.cpu().threaded()) {
        m.bus().write(port, value);
        return;
    }
    platform::CpuGuard guard(m.cpu());
    m.bus().write(port, value);
}

std::uint8_t inportb(std::uint16_t port) {
    platform::Machine& m = platform::machine();
    if (!m.cpu().threaded()) return m.bus().read(port);
    platform::CpuGuard guard(m.cpu());
    return m.bus().read(port);
}
