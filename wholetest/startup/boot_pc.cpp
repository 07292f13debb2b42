#include "wholetest/startup/boot_pc.h"

#include "platform/config.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "sim/attach.h"
#include "sim/test_set.h"

// Brings up the machine in order: configuration, machine boot, display backend, then devices. It
// stops with false at the first step that fails.
bool boot_pc() {
    platform::Config cfg;
    if (!platform::read_config(cfg)) return false;
    if (!platform::boot(cfg)) return false;
    auto backend = cfg.display == platform::Config::Display::Sdl ? graphics::Backend::Sdl
                                                                 : graphics::Backend::Headless;
    if (!graphics::select_backend(backend)) return false;
    return sim::attach_devices(cfg);
}

void set_test_set_full_scale(double volts, double amps) {
    // Applies only when a simulated test set is attached.
    if (sim::TestSet* t = sim::test_set()) t->set_full_scale({volts, amps});
}

void release_pc_devices() { sim::detach_devices(); }
