#include "sim/attach.h"

#include <cstdio>
#include <memory>

#include "platform/machine.h"
#include "platform/ppdev_port.h"
#include "platform/tty_serial.h"
#include "platform/uart8250.h"
#include "sim/relay.h"
#include "sim/relay_serial.h"
#include "sim/relay_settings.h"
#include "sim/test_set.h"

namespace sim {
namespace {

struct Holder {
    std::unique_ptr<Relay> relay;
    std::unique_ptr<TestSet> test_set;
    std::unique_ptr<platform::PpdevPort> ppdev;
    platform::PortHandle handle;
    // COM1: the UART and what is on its cable.
    std::unique_ptr<platform::SerialPeer> com1_peer;
    std::unique_ptr<platform::Uart8250> com1;
    platform::Uart8250::Attachment com1_ports;

    void release()
    {
        com1_ports = platform::Uart8250::Attachment();
        com1.reset();
        com1_peer.reset();
        handle = platform::PortHandle();
        test_set.reset();
        relay.reset();
        ppdev.reset();
    }
    ~Holder()
    {
        // At exit the safe-stop hook may still send the stop sequence through
        // the bus after this holder is gone, and the bus may or may not still
        // exist: finish a capture, then leave the devices and their
        // registration in place for the rest of the exit (the bus still
        // points at them, so they are not lost memory).
        if (test_set) test_set->set_capture({});
        com1_ports.keep_attached();
        (void)com1.release();
        (void)com1_peer.release();
        handle.keep_claimed();
        (void)test_set.release();
        (void)relay.release();
        (void)ppdev.release();
    }
};

Holder& holder()
{
    static Holder h;
    return h;
}

} // namespace

namespace {

bool attach_com1(const platform::Config& cfg, const RelaySettings& settings)
{
    Holder& h = holder();
    switch (cfg.com1) {
    case platform::Config::Com::None:
        return true;
    case platform::Config::Com::Tty: {
        std::string error;
        h.com1_peer = platform::TtySerial::open(cfg.com1_device, &error);
        if (!h.com1_peer) {
            std::fprintf(stderr, "FAULTLINE_COM1: %s\n", error.c_str());
            return false;
        }
        break;
    }
    case platform::Config::Com::Sim:
        h.com1_peer = std::make_unique<RelaySerial>(settings);
        break;
    }
    h.com1 = std::make_unique<platform::Uart8250>(platform::Uart8250::kCom1, h.com1_peer.get());
    h.com1_ports = h.com1->attach(platform::machine());
    return true;
}

bool attach_lpt(const platform::Config& cfg, const RelaySettings& settings)
{
    Holder& h = holder();
    platform::PortBus& bus = platform::machine().bus();
    const auto base = static_cast<std::uint16_t>(cfg.lpt_base);
    switch (cfg.lpt) {
    case platform::Config::Lpt::None:
        return true;
    case platform::Config::Lpt::Ppdev: {
        std::string error;
        h.ppdev = platform::PpdevPort::open(cfg.lpt_device, base, &error);
        if (!h.ppdev) {
            std::fprintf(stderr, "FAULTLINE_LPT: %s\n", error.c_str());
            return false;
        }
        h.handle = h.ppdev->attach(bus);
        return true;
    }
    case platform::Config::Lpt::Sim:
        break;
    }
    h.relay = std::make_unique<Relay>(settings);
    h.test_set = std::make_unique<TestSet>(base);
    h.test_set->set_device(h.relay.get());
    if (!cfg.capture.empty()) h.test_set->set_capture(cfg.capture);
    h.handle = h.test_set->attach(bus);
    return true;
}

} // namespace

bool attach_devices(const platform::Config& cfg)
{
    holder().release();
    // The simulated relay's settings serve both of its sides: the protection
    // on the test set and the settings it sends over the serial line.
    RelaySettings settings;
    if (cfg.lpt == platform::Config::Lpt::Sim || cfg.com1 == platform::Config::Com::Sim) {
        SettingsResult loaded = load_relay_settings(cfg);
        if (!loaded.ok) {
            std::fprintf(stderr, "%s\n", describe_settings_error(loaded).c_str());
            return false;
        }
        settings = loaded.settings;
    }
    if (!attach_lpt(cfg, settings)) return false;
    if (!attach_com1(cfg, settings)) {
        holder().release();
        return false;
    }
    return true;
}

void detach_devices()
{
    holder().release();
}

RelaySerial* relay_serial()
{
    return dynamic_cast<RelaySerial*>(holder().com1_peer.get());
}

TestSet* test_set()
{
    return holder().test_set.get();
}

Relay* relay()
{
    return holder().relay.get();
}

} // namespace sim
