/*
 * Tests the emulated I/O port bus behind inportb and outportb: a device claims an inclusive port
 * range and answers it until the PortHandle returned by claim is destroyed or replaced, and ports
 * nobody claims read 0xFF and drop writes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/ports.h"

namespace {

// Answers every port with one value and records each write with its port, so a test sees which
// device a port reached.
struct RecordingDevice : platform::PortDevice {
    std::uint8_t value = 0x5A;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    std::uint8_t read(std::uint16_t) override { return value; }
    void write(std::uint16_t port, std::uint8_t v) override { writes.emplace_back(port, v); }
};

TEST(PortBus, UnclaimedPortsReadFFAndIgnoreWrites) {
    platform::MachineScope scope;
    outportb(0x378, 0x12);
    EXPECT_EQ(inportb(0x378), 0xFF);
    EXPECT_EQ(inportb(0x379), 0xFF);
}

TEST(PortBus, ClaimedRangeAnswersUntilTheHandleGoes) {
    platform::MachineScope scope;
    RecordingDevice dev;
    {
        // Both ends are inclusive: 0x37A reaches dev, 0x37B does not.
        platform::PortHandle h = scope->bus().claim(0x378, 0x37A, &dev);
        outportb(0x37A, 0x0E);
        EXPECT_EQ(inportb(0x379), 0x5A);
        EXPECT_EQ(inportb(0x37B), 0xFF); // just past the range
        ASSERT_EQ(dev.writes.size(), 1u);
        EXPECT_EQ(dev.writes[0].first, 0x37A);
        EXPECT_EQ(dev.writes[0].second, 0x0E);
    }
    // With h gone the claim is released: reads fall back to 0xFF and writes stop reaching dev.
    EXPECT_EQ(inportb(0x379), 0xFF);
    outportb(0x37A, 0x0F);
    EXPECT_EQ(dev.writes.size(), 1u);
}

TEST(PortBus, LaterClaimShadowsEarlierAndReleaseUncoversIt) {
    platform::PortBus bus;
    RecordingDevice first, second;
    second.value = 0x11;
    platform::PortHandle a = bus.claim(0x40, 0x43, &first);
    {
        // The later, narrower claim answers 0x40 while 0x41 still goes to first; once b goes, 0x40
        // returns to first.
        platform::PortHandle b = bus.claim(0x40, 0x40, &second);
        EXPECT_EQ(bus.read(0x40), 0x11);
        EXPECT_EQ(bus.read(0x41), 0x5A);
    }
    EXPECT_EQ(bus.read(0x40), 0x5A);
}

TEST(PortBus, MovedHandleKeepsTheClaim) {
    platform::PortBus bus;
    RecordingDevice dev;
    platform::PortHandle kept;
    {
        platform::PortHandle h = bus.claim(0x2F8, 0x2FF, &dev);
        // The move carries the claim, so h's end releases nothing; assigning an empty handle to
        // kept does.
        kept = std::move(h);
    }
    EXPECT_EQ(bus.read(0x2F8), 0x5A);
    kept = platform::PortHandle();
    EXPECT_EQ(bus.read(0x2F8), 0xFF);
}

} // namespace
