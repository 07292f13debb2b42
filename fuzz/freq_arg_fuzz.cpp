// "freq.arg", the sample-clock divisor of replay and slip test
// (read_freq_arg).
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "fuzz/scratch.h"
#include "link/portgene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static constexpr char kField[] = "Freq_DATA=";
    const fuzz::InScratchDir here;
    fuzz::write_scratch_file("freq.arg", data, size);
    const unsigned divisor = read_freq_arg();
    // Without the field the default divisor is used.
    const bool has_field = size >= sizeof kField - 1 && std::memcmp(data, kField, sizeof kField - 1) == 0;
    if (!has_field)
        FUZZ_CHECK(divisor == 477, std::to_string(divisor));
    return 0;
}
