#include "sim/attach.h"

#include <cstdio>
#include <memory>

#include "platform/machine.h"
#include "platform/ppdev_port.h"
#include "sim/relay.h"
#include "sim/relay_settings.h"
#include "sim/test_set.h"

namespace sim {
namespace {

struct Holder {
    std::unique_ptr<Relay> relay;
    std::unique_ptr<TestSet> test_set;
    std::unique_ptr<platform::PpdevPort> ppdev;
    std::unique_ptr<platform::PortHandle> handle;

    void release()
    {
        handle.reset();
        test_set.reset();
        relay.reset();
        ppdev.reset();
    }
    ~Holder()
    {
        // At exit the safe-stop hook may still send the stop sequence through
        // the bus after this holder is gone, and the bus may or may not still
        // exist: finish a capture, then leave the devices and their
        // registration in place for the rest of the exit.
        if (test_set) test_set->set_capture({});
        (void)handle.release();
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

bool attach_devices(const platform::Config& cfg)
{
    Holder& h = holder();
    h.release();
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
        h.handle = std::make_unique<platform::PortHandle>(h.ppdev->attach(bus));
        return true;
    }
    case platform::Config::Lpt::Sim:
        break;
    }
    SettingsResult settings = load_relay_settings(cfg);
    if (!settings.ok) {
        std::fprintf(stderr, "%s\n", describe_settings_error(settings).c_str());
        return false;
    }
    h.relay = std::make_unique<Relay>(settings.settings);
    h.test_set = std::make_unique<TestSet>(base);
    h.test_set->set_device(h.relay.get());
    if (!cfg.capture.empty()) h.test_set->set_capture(cfg.capture);
    h.handle = std::make_unique<platform::PortHandle>(h.test_set->attach(bus));
    return true;
}

void detach_devices()
{
    holder().release();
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
