// A machine with a recording parallel port: every register write is kept in
// order, the data register reads back what was written (so the probe finds
// the port), and the status register reads a settable byte.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "link/link_state.h"
#include "platform/machine.h"
#include "platform/ports.h"

namespace linktest {

struct Write {
    std::uint16_t port;
    std::uint8_t value;
    bool operator==(const Write&) const = default;
};

class RecordingPort : public platform::PortDevice {
public:
    explicit RecordingPort(std::uint16_t base) : base_(base) {}
    std::uint8_t read(std::uint16_t port) override
    {
        if (port == base_) return latch_;
        if (port == base_ + 1) return status;
        return 0xFF;
    }
    void write(std::uint16_t port, std::uint8_t value) override
    {
        if (port == base_) latch_ = value;
        writes.push_back({port, value});
    }
    std::uint8_t status = 0x7F;  // contacts at rest: bits 3, 4, 5 set, bit 7 clear
    std::vector<Write> writes;
private:
    std::uint16_t base_;
    std::uint8_t latch_ = 0;
};

// Expected writes, built with the same vocabulary as the protocol.
class Expect {
public:
    explicit Expect(std::uint16_t base = 0x378) : base_(base) {}
    Expect& data(std::uint8_t b) { w.push_back({base_, b}); return *this; }
    Expect& control(std::initializer_list<std::uint8_t> cs)
    {
        for (auto c : cs) w.push_back({static_cast<std::uint16_t>(base_ + 2), c});
        return *this;
    }
    Expect& command(std::uint8_t b) { return data(b).control({0x0E, 0x0F, 0x0E}); }
    Expect& switch_byte(std::uint8_t b) { return data(b).control({0x0C, 0x0E}); }
    Expect& da_a(std::uint8_t b) { return data(b).control({0x0E, 0x0A, 0x0E, 0x06, 0x0E}); }
    Expect& da_b(std::uint8_t b) { return data(b).control({0x06, 0x0A, 0x0E}); }
    // The stop sequence: wholetest's and advsim's with DA form B, PORTGENE's
    // with form A and the closing strobes.
    Expect& stop_sequence(bool portgene = false)
    {
        data(0x35).control({0x0E, 0x0F}).data(0x35).control({0x0E, 0x0E, 0x0E}).command(0x35);
        for (int c = 0; c < 6; ++c) portgene ? da_a(0x80).da_a(0x00) : da_b(0x80).da_b(0x00);
        return portgene ? control({0x0E, 0x0F, 0x0E, 0x0F}) : control({0x0F});
    }
    Expect& long_strobe()
    {
        control({0x0E, 0x0E, 0x0E, 0x0E});
        for (int n = 0; n < 10; ++n) control({0x0F});
        return control({0x0E, 0x0E, 0x0E, 0x0E, 0x0E});
    }
    std::vector<Write> w;
private:
    std::uint16_t base_;
};

// Machine plus a recording port at `base`, port addresses selected.
class LinkFixture : public ::testing::Test {
protected:
    explicit LinkFixture(std::uint16_t base = 0x378) : port_(base)
    {
        handle_ = scope_->bus().claim(base, static_cast<std::uint16_t>(base + 2), &port_);
        port1 = base;
        port3 = static_cast<std::uint16_t>(base + 1);
        port2 = static_cast<std::uint16_t>(base + 2);
        kr_in = 1;
    }
    std::vector<Write> take()
    {
        return std::exchange(port_.writes, {});
    }

    platform::MachineScope scope_;
    RecordingPort port_;
    platform::PortHandle handle_;
};

} // namespace linktest
