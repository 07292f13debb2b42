// The replay's twelve channel stores on the stand-in PC's XMS driver, for
// the replay benches (the machine they live on comes with them).
#pragma once
#include <memory>

#include "platform/machine.h"
#include "replay/loaded_record.h"
#include "replay/xmslib.h"

struct ReplayStores {
    ReplayStores() {
        InitXMS();
        for (int c = 0; c < kRecordChannels; ++c) {
            owned[c] = std::make_unique<oXMS>();
            owned[c]->AllocXMS(kStoreBytes);
            stores[c] = owned[c].get();
        }
    }
    platform::MachineScope scope;
    std::unique_ptr<oXMS> owned[kRecordChannels];
    oXMS* stores[kRecordChannels];
};
