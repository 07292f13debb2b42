// A real parallel port through Linux ppdev (/dev/parportN), answering the
// three register addresses of a port base on the port bus. Register values
// pass through unchanged in both directions: data (PPWDATA/PPRDATA),
// status (PPRSTATUS), control (PPWCONTROL/PPRCONTROL).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ports.h"

namespace platform {

class PpdevPort : public PortDevice {
public:
    // Opens and claims the device; null and a message in *error when the
    // device cannot be opened or claimed.
    static std::unique_ptr<PpdevPort> open(const std::string& device, std::uint16_t base,
                                           std::string* error);
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    [[nodiscard]] PortHandle attach(PortBus& bus);
    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;
    // The same ioctl: a bare system call, safe in a signal handler.
    void write_from_signal(std::uint16_t port, std::uint8_t value) override { write(port, value); }

private:
    PpdevPort(int fd, std::uint16_t base) : fd_(fd), base_(base) {}
    int fd_;
    std::uint16_t base_;
};

} // namespace platform
