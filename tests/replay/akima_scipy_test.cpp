// Akima against an independent implementation: the record of a real-looking
// fault (the sample event) is loaded as the replay loads it, and SciPy's
// Akima interpolator, run on the same four-point blocks, must give the same
// store values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../scratch.h"
#include "replay/record_file.h"
#include "replay_fixture.h"
#include "sample_event.h"

namespace {

using namespace replaytest;

// A fixed interpreter path. If it cannot be started, the test fails rather than being skipped.
constexpr const char* kPython = "/usr/bin/python3";

TEST(AkimaCrossCheck, StoreValuesAgreeWithSciPyOnTheSampleEvent) {
    platform::MachineScope scope;
    Stores st;
    const std::vector<std::uint8_t> rec =
        recordtool::encode_record(recordtool::sample_event_header(), recordtool::sample_event());
    record_info info;
    // The stores are filled as the replay fills them, and the values are read back below.
    load_record(rec.data(), st.ptr, info);

    std::vector<double> data;
    for (int n = 0; n <= record::kFrames; ++n)
        for (int c = 0; c < record::kChannels; ++c) {
            auto value = [&](int m) { return record::sample_value(c, rec[record::sample_offset(m, c)], kU, kI); };
            // One extra frame past the last is extrapolated linearly, for example 3 and 5 give 7,
            // so that the script's final block has its fourth point.
            data.push_back(n < record::kFrames ? value(n) : 2 * value(n - 1) - value(n - 2));
        }
    for (unsigned long i = 0; i < kStoreSamples; ++i)
        for (int c = 0; c < record::kChannels; ++c) data.push_back(st.at(c, i));
    const std::string path = scratch_path("akima.f64");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size() * sizeof(double)));

    const std::string script = std::string(FAULTLINE_SOURCE_DIR) + "/tests/replay/akima_scipy_check.py";
    const std::string cmd = std::string(kPython) + " '" + script + "' '" + path + "' 2>&1";
    std::string out;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        const int rc = pclose(p);
        // A nonzero exit from the script means it found a difference too large, or that it could
        // not run.
        EXPECT_EQ(rc, 0) << out << "(needs Debian's python3-scipy)";
    } else {
        ADD_FAILURE() << "cannot run " << kPython;
    }
    // The scratch file is removed before the output checks, so a failed expectation does not leave
    // it behind.
    std::remove(path.c_str());
    EXPECT_NE(out.find("largest difference"), std::string::npos) << out;
    // The script's report is echoed even on success, so the size of the difference is visible in
    // the log.
    std::printf("%s", out.c_str());
}

} // namespace
