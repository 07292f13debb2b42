// The side file NAME.ratios of a COMTRADE record: any text is either
// refused with a message naming one of its lines, or gives ratios above 0
// and a start from 0 that read back the same once written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/check.h"
#include "fuzz/lines.h"
#include "replay/import/ratios.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    recordimport::side_file s;
    std::string error;
    if (!recordimport::parse_side_file(text, s, error)) {
        const int line = error.compare(0, 5, "line ") == 0 ? std::atoi(error.c_str() + 5) : 0;
        FUZZ_CHECK(line >= 1 && line <= fuzz::line_count(text), error);
        return 0;
    }
    for (const recordimport::ratio* r : {&s.vt, &s.ct})
        FUZZ_CHECK(!r->given || (r->primary > 0 && r->secondary > 0), std::to_string(r->primary));
    FUZZ_CHECK(s.start >= 0, std::to_string(s.start));
    recordimport::side_file back;
    FUZZ_CHECK(recordimport::parse_side_file(recordimport::format_side_file(s), back, error), error);
    FUZZ_CHECK(back.vt.given == s.vt.given && back.ct.given == s.ct.given && back.has_start == s.has_start &&
                   back.vt.primary == s.vt.primary && back.vt.secondary == s.vt.secondary &&
                   back.ct.primary == s.ct.primary && back.ct.secondary == s.ct.secondary && back.start == s.start,
               recordimport::format_side_file(s));
    return 0;
}
