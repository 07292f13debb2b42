// FAULTLINE_SCRIPT_AT, the place in the input script that a program hands to
// the one it starts in its place: any text is either refused or read as a
// place that is written back as the same text.
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "platform/script_handover.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto at = platform::parse_script_resume(text);
    if (!at) return 0;
    FUZZ_CHECK(at->wait_ns >= 0, text);
    const std::string again = platform::format_script_resume(*at);
    const auto back = platform::parse_script_resume(again);
    FUZZ_CHECK(back && *back == *at, again);
    return 0;
}
