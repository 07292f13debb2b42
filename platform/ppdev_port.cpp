/*
 * Wraps a ppdev file descriptor as a port device. open() opens and claims it, attach() maps
 * base..base+2 onto a bus, and each register access becomes one ioctl on the descriptor. The
 * destructor releases the claim and closes the descriptor, so the object must outlive every handle
 * attach() returned.
 */
#include "platform/ppdev_port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<PpdevPort> PpdevPort::open(const std::string& device, std::uint16_t base,
                                           std::string* error)
{
    int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "cannot open " + device + ": " + std::strerror(errno);
        return nullptr;
    }
    // A failed claim closes the descriptor here, because no object owns it yet.
    if (::ioctl(fd, PPCLAIM) != 0) {
        if (error) *error = "cannot claim " + device + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<PpdevPort>(new PpdevPort(fd, base));
}

PpdevPort::~PpdevPort()
{
    ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
}

PortHandle PpdevPort::attach(PortBus& bus)
{
    return bus.claim(base_, static_cast<std::uint16_t>(base_ + 2), this);
}

std::uint8_t PpdevPort::read(std::uint16_t port)
{
    unsigned char v = 0xFF;
    // Any port other than base and base+1 falls through to the control register; attach() claims
    // only base..base+2, so that port is base+2.
    int req = port == base_ ? PPRDATA : port == base_ + 1 ? PPRSTATUS : PPRCONTROL;
    // A failed ioctl reads 0xFF, the same as an unclaimed port.
    if (::ioctl(fd_, req, &v) != 0) return 0xFF;
    return v;
}

void PpdevPort::write(std::uint16_t port, std::uint8_t value)
{
    unsigned char v = value;
    // A write to base+1, the status register, is dropped, and ioctl failures are not reported.
    if (port == base_) ::ioctl(fd_, PPWDATA, &v);
    else if (port == base_ + 2) ::ioctl(fd_, PPWCONTROL, &v);
}

} // namespace platform
