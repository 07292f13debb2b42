// "kr_mode.in" as the programs read it at start-up (kr_mode).
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "fuzz/scratch.h"
#include "link/link_state.h"
#include "wholetest/startup/kr_mode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr short kBefore = 0x5A5A;
    const fuzz::InScratchDir here;
    fuzz::write_scratch_file("kr_mode.in", data, size);
    kr_in = kBefore;
    kr_mode();
    // A first line that does not begin with "kr_in=" leaves the mode alone
    // (a file that is empty as text may count as missing).
    if (size > 0 && data[0] != 'k' && data[0] != 0x1A)
        FUZZ_CHECK(kr_in == kBefore, std::to_string(kr_in));
    return 0;
}
