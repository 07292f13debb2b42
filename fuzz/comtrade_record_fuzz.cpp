// A COMTRADE record as the replay imports it (comtrade reader, channel
// choice, resampling, window and extension): either refused with a message,
// or twelve full stores of finite values within the secondary bound, header
// texts within their statics' sizes and a repeated cycle of a believable
// length.
//
// Input: byte 0 selects the form (bit 0 set: the single file R.cff of all
// the bytes after the header; clear: R.cfg and R.dat); bytes 1-2 are the
// configuration's length (little-endian), then the configuration, then the
// data file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "fuzz/scratch.h"
#include "replay/import/import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    const bool single = data[0] & 1;
    const std::size_t cfg_len = std::min<std::size_t>(size - 3, data[1] | data[2] << 8);
    const fuzz::InScratchDir here;
    std::string path;
    if (single) {
        path = "R.cff";
        fuzz::write_scratch_file(path.c_str(), data + 3, size - 3);
    } else {
        path = "R.cfg";
        fuzz::write_scratch_file(path.c_str(), data + 3, cfg_len);
        fuzz::write_scratch_file("R.dat", data + 3 + cfg_len, size - 3 - cfg_len);
    }
    recordimport::imported im;
    std::string error;
    if (!recordimport::import_record(path, {}, im, error)) {
        FUZZ_CHECK(!error.empty() && error.find("R.") != std::string::npos, error);
        return 0;
    }
    FUZZ_CHECK(im.stores.size() == kRecordChannels, std::to_string(im.stores.size()));
    for (const std::vector<double>& s : im.stores) {
        FUZZ_CHECK(s.size() == kStoreSamples, std::to_string(s.size()));
        for (double v : s) FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= 2e9, std::to_string(v));
    }
    FUZZ_CHECK(im.info.date.size() == 8 && im.info.time.size() == 8 && im.info.device.size() <= 4 &&
                   im.info.configuration.size() == 10,
               im.info.date + "|" + im.info.time + "|" + im.info.device + "|" + im.info.configuration);
    FUZZ_CHECK(im.cycle == 0.0 || (im.cycle >= 1.0 / 70 && im.cycle <= 1.0 / 40), std::to_string(im.cycle));
    FUZZ_CHECK(im.channels.size() >= 6, std::to_string(im.channels.size()));
    return 0;
}
