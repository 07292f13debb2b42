// Twelve channel stores allocated on the XMS driver as the replay allocates
// them, owned together: for the code that loads records without the screen
// (tests, benches, fuzz harnesses). The driver must be present; a refused
// allocation leaves that store without a handle (its moves then fail).
#pragma once
#include <memory>

#include "replay/loaded_record.h"
#include "replay/xmslib.h"

struct channel_stores {
    channel_stores() {
        InitXMS();
        for (int c = 0; c < kRecordChannels; ++c) {
            owned[c] = std::make_unique<oXMS>();
            owned[c]->AllocXMS(kStoreBytes);
            ptr[c] = owned[c].get();
        }
    }
    std::unique_ptr<oXMS> owned[kRecordChannels];
    oXMS* ptr[kRecordChannels];
};
