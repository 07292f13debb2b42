// The fault record file of the replay (read_record_file, decode_header,
// load_record): any bytes are either refused as a whole (fewer than a
// record's 60 512) or give header texts within their sizes, a known
// full-scale current, and twelve stores of finite values near the full
// scale (Akima's overshoot stays within the neighbouring samples' range).
//
// The stores live on the stand-in PC's XMS driver, so the process has one
// machine and twelve stores for all inputs.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/scratch.h"
#include "platform/machine.h"
#include "replay/record_file.h"
#include "replay/channel_stores.h"
#include "replay/record_format.h"

namespace {

struct StoreRig {
    platform::MachineScope scope;
    channel_stores owned;
    oXMS* const* stores = owned.ptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static StoreRig rig;
    const fuzz::InScratchDir here;
    fuzz::write_scratch_file("F001", data, size);
    std::vector<std::uint8_t> bytes;
    const bool read = read_record_file("F001", bytes);
    FUZZ_CHECK(read == (size >= record::kFileBytes), std::to_string(size));
    if (!read) return 0;
    FUZZ_CHECK(bytes.size() == record::kFileBytes, std::to_string(bytes.size()));

    record_info info;
    load_record(bytes.data(), rig.stores, info);
    FUZZ_CHECK(info.date.size() <= 8 && info.time.size() <= 8 && info.device.size() <= 4 &&
                   info.configuration.size() <= 10,
               info.date + " " + info.time + " " + info.device + " " + info.configuration);
    FUZZ_CHECK(kI == 10 || kI == 20 || kI == 50 || kI == 100, std::to_string(kI));
    FUZZ_CHECK(kU == 1.5 || kU == 2.0, std::to_string(kU));
    for (int c = 0; c < kRecordChannels; ++c) {
        const double limit = 3.0 * record::channel_peak(c, kU, kI);
        for (unsigned long i = 0; i < kStoreSamples; i += 97) {
            const double v = rig.stores[c]->RDDbl(i);
            FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= limit, std::to_string(c) + ":" + std::to_string(i));
        }
        const double last = rig.stores[c]->RDDbl(kStoreLastIndex);
        FUZZ_CHECK(std::isfinite(last) && std::fabs(last) <= limit, std::to_string(c));
    }
    return 0;
}
