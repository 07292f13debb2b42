// "zhz_auto.dat", the automatic test's remembered values: any content gives
// finite settings and form values (or none, when short), and what is read
// is written back byte for byte.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "wholetest/auto_prev.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace autotest;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    double dzh[kSettings] = {};
    const bool have = decode_settings(bytes, dzh);
    FUZZ_CHECK(have == (size >= kSettingsBytes), "settings taken from a short file or refused from a long one");
    for (double v : dzh) FUZZ_CHECK(std::isfinite(v), "a setting is not a finite number");
    const auto_paras p = decode_paras(bytes);
    const double values[] = {p.current, p.angle, p.gu0, p.reset, p.point[0], p.point[1], p.point[2]};
    for (double v : values) FUZZ_CHECK(std::isfinite(v), "a form value is not a finite number");

    const std::string again = encode_prev(dzh, p);
    double dzh2[kSettings] = {};
    FUZZ_CHECK(decode_settings(again, dzh2) && std::memcmp(dzh, dzh2, sizeof dzh) == 0, "settings change on a round trip");
    const auto_paras q = decode_paras(again);
    FUZZ_CHECK(std::memcmp(&p, &q, sizeof p) == 0, "form values change on a round trip");
    return 0;
}
