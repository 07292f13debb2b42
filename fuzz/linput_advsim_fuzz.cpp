// advsim's test parameter block (with the pre-fault load) through linput.
#include "fuzz/linput_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::fuzz_linput<adv::calc>(data, size);
}
