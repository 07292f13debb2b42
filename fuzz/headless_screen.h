// The stand-in PC with a headless graphics screen, for harnesses that run a
// screen; built once per process.
#pragma once
#include "platform/graphics/graphics.h"
#include "platform/machine.h"

namespace fuzz {

struct HeadlessScreen {
    HeadlessScreen() {
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
    }
    platform::MachineScope scope;
};

} // namespace fuzz
