// Waveform text of the record-file tool (faultline-mkrecord --csv): any
// text is either refused with a message (naming a line that exists when it
// names one) or gives 3360 rows of finite values, which encode to a whole
// record.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/check.h"
#include "fuzz/lines.h"
#include "record_writer.h"
#include "replay/record_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    recordtool::waveform w;
    std::string error;
    if (!recordtool::parse_waveform_csv(text, w, error)) {
        FUZZ_CHECK(!error.empty(), "empty message");
        if (error.rfind("line ", 0) == 0) {
            const long line = std::strtol(error.c_str() + 5, nullptr, 10);
            FUZZ_CHECK(line >= 1 && line <= fuzz::line_count(text), error);
        }
        return 0;
    }
    FUZZ_CHECK(w.size() == static_cast<std::size_t>(record::kFrames), std::to_string(w.size()));
    for (const auto& row : w)
        for (double v : row) FUZZ_CHECK(std::isfinite(v), std::to_string(v));
    FUZZ_CHECK(recordtool::encode_record({}, w).size() == record::kFileBytes, "encoded size");
    return 0;
}
