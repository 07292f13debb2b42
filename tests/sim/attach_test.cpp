// Attaching the parallel-port device chosen by the configuration.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/machine.h"
#include "sim/attach.h"
#include "sim/relay.h"
#include "sim/test_set.h"

namespace {

// Configuration with the given parallel-port kind, base address (0x378 unless given) and device
// path; every other field keeps its default.
platform::Config lpt(platform::Config::Lpt kind, unsigned base = 0x378, std::string device = {})
{
    platform::Config c;
    c.lpt = kind;
    c.lpt_base = base;
    c.lpt_device = std::move(device);
    return c;
}

// Configuration with the given COM1 kind and device path; the parallel port keeps its default
// kind.
platform::Config com1(platform::Config::Com kind, std::string device = {})
{
    platform::Config c;
    c.com1 = kind;
    c.com1_device = std::move(device);
    return c;
}

TEST(AttachDevices, SimulatedTestSetAnswersAtTheConfiguredBase)
{
    struct Case { unsigned base; unsigned other; };
    // Each case pairs the configured base with another usual parallel-port base that must stay
    // unanswered.
    const Case cases[] = {{0x378, 0x278}, {0x278, 0x3BC}, {0x3BC, 0x378}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        platform::Config cfg = lpt(platform::Config::Lpt::Sim, c.base);
        platform::MachineScope scope(cfg);
        ASSERT_TRUE(sim::attach_devices(cfg));
        ASSERT_NE(sim::test_set(), nullptr);
        ASSERT_NE(sim::relay(), nullptr);
        EXPECT_EQ(sim::test_set()->base(), c.base);
        // A byte written to the base reads back unchanged, and base + 1 gives the test set's fixed
        // reading 0x47.
        outportb(static_cast<std::uint16_t>(c.base), 0xAA);
        EXPECT_EQ(inportb(static_cast<std::uint16_t>(c.base)), 0xAA);
        EXPECT_EQ(inportb(static_cast<std::uint16_t>(c.base + 1)), 0x47);
        // An address the test set does not claim reads 0xFF even right after a write.
        outportb(static_cast<std::uint16_t>(c.other), 0xAA);
        EXPECT_EQ(inportb(static_cast<std::uint16_t>(c.other)), 0xFF);
        // Detaching clears both the pointer and the port mapping: the base then reads 0xFF like
        // any unclaimed address.
        sim::detach_devices();
        EXPECT_EQ(sim::test_set(), nullptr);
        EXPECT_EQ(inportb(static_cast<std::uint16_t>(c.base)), 0xFF);
    }
}

// A stop signal ends a program with its devices attached with status 128 +
// the signal. Nothing attached may be left as lost memory at that exit: the
// sanitizer build's leak check would turn the status into a failure of its
// own.
TEST(AttachDevices, SignalExitWithTheDevicesAttachedKeepsTheSignalStatus)
{
    // The child boots and attaches without a MachineScope, so nothing detaches before the signal;
    // status 2 marks a setup failure, apart from the expected 128 + SIGTERM (143 on Linux). The
    // idle loop keeps the child running until the signal ends it.
    EXPECT_EXIT(
        {
            platform::Config cfg = lpt(platform::Config::Lpt::Sim);
            if (!platform::boot(cfg) || !sim::attach_devices(cfg)) std::exit(2);
            std::raise(SIGTERM);
            for (;;) idle();
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
}

TEST(AttachDevices, NoPortLeavesTheProbeUnanswered)
{
    // Kind None still lets attach_devices succeed, with no test set, and 0x378 reads 0xFF as if
    // nothing were there.
    platform::Config cfg = lpt(platform::Config::Lpt::None);
    platform::MachineScope scope(cfg);
    ASSERT_TRUE(sim::attach_devices(cfg));
    EXPECT_EQ(sim::test_set(), nullptr);
    outportb(0x378, 0xAA);
    EXPECT_EQ(inportb(0x378), 0xFF);
    sim::detach_devices();
}

TEST(AttachDevices, FailuresAreReportedOnStderr)
{
    const std::string bad = (std::filesystem::temp_directory_path() /
                             ("faultline_bad_relay_" + std::to_string(::getpid()) + ".ini")).string();
    std::ofstream(bad) << "TCH=0.5\nTX9=1\n";
    struct Case { platform::Config cfg; const char* mentions; };
    platform::Config bad_settings = lpt(platform::Config::Lpt::Sim);
    bad_settings.relay = bad;
    // A relay file error, a missing parport device, a missing serial device and a path that is no
    // serial device each make attach_devices return false with no test set left attached, even
    // where the port itself is simulated.
    const Case cases[] = {
        {bad_settings, ":2: unknown key TX9"},
        {lpt(platform::Config::Lpt::Ppdev, 0x378, "/nonexistent/parport9"), "cannot open /nonexistent/parport9"},
        {com1(platform::Config::Com::Tty, "/nonexistent/ttyS9"), "FAULTLINE_COM1: /nonexistent/ttyS9"},
        {com1(platform::Config::Com::Tty, "/dev/null"), "not a serial device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        platform::MachineScope scope(c.cfg);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(sim::attach_devices(c.cfg));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        EXPECT_EQ(sim::test_set(), nullptr);
        // detach_devices is called even after a failed attach, before the scope ends.
        sim::detach_devices();
    }
    std::filesystem::remove(bad);
}

TEST(AttachDevices, RelayTakesTheSettingsFile)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("faultline_relay_" + std::to_string(::getpid()) + ".ini")).string();
    // TCH=1.5 and DEAD=1 in the file come back as settings().tch == 1.5 and settings().dead ==
    // true.
    std::ofstream(path) << "TCH=1.5\nDEAD=1\n";
    platform::Config cfg = lpt(platform::Config::Lpt::Sim);
    cfg.relay = path;
    platform::MachineScope scope(cfg);
    ASSERT_TRUE(sim::attach_devices(cfg));
    ASSERT_NE(sim::relay(), nullptr);
    EXPECT_DOUBLE_EQ(sim::relay()->settings().tch, 1.5);
    EXPECT_TRUE(sim::relay()->settings().dead);
    sim::detach_devices();
    std::filesystem::remove(path);
}

TEST(AttachDevices, Com1HasTheUartWithTheRelaysSerialSideOrNothing)
{
    // Line status register of COM1: 0x3F8 is COM1's usual base and the line status register sits
    // at base + 5 on a PC UART.
    constexpr std::uint16_t kLsr = 0x3F8 + 5;
    {
        platform::Config cfg = com1(platform::Config::Com::Sim);
        cfg.lpt = platform::Config::Lpt::None;  // the serial side needs no test set
        platform::MachineScope scope(cfg);
        ASSERT_TRUE(sim::attach_devices(cfg));
        EXPECT_NE(sim::relay_serial(), nullptr);
        EXPECT_EQ(inportb(kLsr), 0x60);  // transmitter empty, nothing received
        sim::detach_devices();
        EXPECT_EQ(sim::relay_serial(), nullptr);
        EXPECT_EQ(inportb(kLsr), 0xFF);
    }
    {
        // With COM1 set to None there is no relay serial side, and the line status reads 0xFF, as
        // it does after a simulated UART is detached.
        platform::Config cfg = com1(platform::Config::Com::None);
        platform::MachineScope scope(cfg);
        ASSERT_TRUE(sim::attach_devices(cfg));
        EXPECT_EQ(sim::relay_serial(), nullptr);
        EXPECT_EQ(inportb(kLsr), 0xFF);
        sim::detach_devices();
    }
}

} // namespace
