// Port I/O of the stand-in PC.
//
// outportb/inportb dispatch to the device registered for the port on the
// current machine's PortBus. Unclaimed ports read 0xFF and ignore writes, so
// a missing parallel port fails the probe the way real hardware does.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A device that answers a range of I/O ports.
class PortDevice {
public:
    virtual ~PortDevice() = default;
    virtual std::uint8_t read(std::uint16_t port) = 0;
    virtual void write(std::uint16_t port, std::uint8_t value) = 0;
    // A write of the stop sequence sent from a signal handler (safe_stop.h).
    // It may interrupt any code of the process, a write() to this very
    // device included, and the process ends right after it: it must not
    // allocate, lock or use stdio, only plain stores and async-signal-safe
    // system calls. The default drops it (devices that drive nothing
    // outside the process).
    virtual void write_from_signal(std::uint16_t port, std::uint8_t value) {}
};

class PortBus;

// Registration of a device on a range; unregisters in its destructor.
class PortHandle {
public:
    PortHandle() = default;
    PortHandle(PortBus* bus, int id) : bus_(bus), id_(id) {}
    PortHandle(PortHandle&& o) noexcept : bus_(o.bus_), id_(o.id_) { o.bus_ = nullptr; }
    PortHandle& operator=(PortHandle&& o) noexcept;
    PortHandle(const PortHandle&) = delete;
    PortHandle& operator=(const PortHandle&) = delete;
    ~PortHandle();
    // Leaves the device claimed for the rest of the process and forgets the
    // claim (exit paths on which the bus may already be gone).
    void keep_claimed() { bus_ = nullptr; }
private:
    PortBus* bus_ = nullptr;
    int id_ = -1;
};

// The I/O address space. A test can build a fresh one.
class PortBus {
public:
    PortBus();
    // Claims ports first..last (inclusive) for dev, which must outlive the handle.
    [[nodiscard]] PortHandle claim(std::uint16_t first, std::uint16_t last, PortDevice* dev);
    std::uint8_t read(std::uint16_t port);
    // Dropped once the port writes are sealed.
    void write(std::uint16_t port, std::uint8_t value);
    // The device's write_from_signal (async-signal-safe).
    void write_from_signal(std::uint16_t port, std::uint8_t value);
    void release(int id);
private:
    struct Range { std::uint16_t first, last; PortDevice* dev; int id; };
    void rebuild();
    std::vector<Range> ranges_;
    int next_id_ = 0;
    // Device answering each port (the output routine writes ~100 ports per
    // tick, so the lookup is one index).
    std::vector<PortDevice*> table_;
};

// Seals every port bus of the process: from now on write() drops every
// write, on every thread, and only write_from_signal reaches a device.
// Waits (up to about 50 ms) for writes already under way on other threads,
// so none of them lands after what the caller sends next. For the signal
// handler's stop (safe_stop.h); async-signal-safe and final.
void seal_port_writes();
bool port_writes_sealed();

} // namespace platform

void outportb(std::uint16_t port, std::uint8_t value);
std::uint8_t inportb(std::uint16_t port);
