// "zzt.dat" as the waveform viewer parses it: ten finite numbers with a
// sample interval in range, or the line where the text went wrong.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "fuzz/lines.h"
#include "viewer/grf_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    grf::zzt_times t{};
    const int line = grf::parse_zzt(text, t);
    if (line == 0) {
        for (float e : t.event)
            FUZZ_CHECK(std::isfinite(e), std::to_string(e));
        FUZZ_CHECK(t.tstep > 0 && t.tstep <= grf::kMaxSampleInterval, std::to_string(t.tstep));
    } else {
        const int lines = fuzz::line_count(text);
        FUZZ_CHECK(line >= 1 && line <= (lines > 0 ? lines : 1),
                   std::to_string(line) + " of " + std::to_string(lines));
    }
    return 0;
}
