// A parallel port at 0x378..0x37A for death tests of the stop paths: every
// write that reaches it is appended to a file with write(2) at once, marked
// as an ordinary write or one from the signal handler's stop, so the parent
// reads what reached the port after the child has ended. The data register
// reads back what was written (the probe finds the port).
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ports.h"

namespace porttest {

struct LoggedWrite {
    bool from_signal;
    std::uint16_t port;
    std::uint8_t value;
    bool operator==(const LoggedWrite&) const = default;
};

class PortLog : public platform::PortDevice {
public:
    explicit PortLog(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600)) {}
    ~PortLog() override { ::close(fd_); }
    std::uint8_t read(std::uint16_t port) override { return port == 0x378 ? latch_ : 0x7F; }
    void write(std::uint16_t port, std::uint8_t value) override {
        if (port == 0x378) latch_ = value;
        put('N', port, value);
    }
    void write_from_signal(std::uint16_t port, std::uint8_t value) override { put('S', port, value); }
    // Any other event of the child (a hook that ran, ...), as a write to port 0.
    void mark(std::uint8_t what) { put('N', 0, what); }

private:
    void put(char kind, std::uint16_t port, std::uint8_t value) {
        const unsigned char rec[4] = {static_cast<unsigned char>(kind), static_cast<unsigned char>(port & 0xFF),
                                      static_cast<unsigned char>(port >> 8), value};
        [[maybe_unused]] ssize_t n = ::write(fd_, rec, sizeof rec);
    }
    int fd_;
    std::uint8_t latch_ = 0;
};

inline std::vector<LoggedWrite> read_port_log(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<LoggedWrite> out;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
        out.push_back({b(0) == 'S', static_cast<std::uint16_t>(b(1) | b(2) << 8), b(3)});
    }
    return out;
}

} // namespace porttest
