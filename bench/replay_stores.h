// The replay's twelve channel stores on the stand-in PC's XMS driver, for
// the replay benches (the machine they live on comes with them).
#pragma once
#include "platform/machine.h"
#include "replay/channel_stores.h"

struct ReplayStores {
    platform::MachineScope scope;
    channel_stores owned;
    oXMS* const* stores = owned.ptr;
};
