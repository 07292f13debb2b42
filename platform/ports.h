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
private:
    PortBus* bus_ = nullptr;
    int id_ = -1;
};

// The I/O address space. A test can build a fresh one.
class PortBus {
public:
    // Claims ports first..last (inclusive) for dev, which must outlive the handle.
    [[nodiscard]] PortHandle claim(std::uint16_t first, std::uint16_t last, PortDevice* dev);
    std::uint8_t read(std::uint16_t port);
    void write(std::uint16_t port, std::uint8_t value);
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

} // namespace platform

void outportb(std::uint16_t port, std::uint8_t value);
std::uint8_t inportb(std::uint16_t port);
