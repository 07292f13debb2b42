// The FAULTLINE_* configuration variables (read_config). Input: the values
// of the variables below in order, separated by NUL bytes; a missing or empty
// value leaves the variable unset.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/check.h"
#include "fuzz/input.h"
#include "platform/config.h"

namespace {

// The checks below read the values by index, so this order matters: 1 is the clock, 2 the script,
// 3 the LPT and 4 COM1.
constexpr const char* kVariables[] = {
    "FAULTLINE_DISPLAY", "FAULTLINE_CLOCK", "FAULTLINE_SCRIPT", "FAULTLINE_LPT",  "FAULTLINE_COM1",
    "FAULTLINE_RELAY",   "FAULTLINE_CAPTURE", "FAULTLINE_MOUSE", "FAULTLINE_XMS", "DISPLAY", "WAYLAND_DISPLAY",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using platform::Config;
    fuzz::Input in(data, size);
    std::string values[std::size(kVariables)];
    bool any_set = false;
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
        // Once the bytes run out, every later value is empty and its variable is unset.
        values[i] = in.text_until('\0');
        if (values[i].empty()) {
            ::unsetenv(kVariables[i]);
        } else {
            ::setenv(kVariables[i], values[i].c_str(), 1);
            any_set = true;
        }
    }
    Config c;
    if (!platform::read_config(c)) {
        // A refusal is allowed only when some variable was set, so an empty environment must
        // always be accepted.
        FUZZ_CHECK(any_set, "refused with no variable set");
        return 0;
    }
    const std::string& script = values[2];
    FUZZ_CHECK(c.script == script, c.script);
    if (c.lpt == Config::Lpt::Sim)
        FUZZ_CHECK(c.lpt_base == 0x378 || c.lpt_base == 0x278 || c.lpt_base == 0x3BC, std::to_string(c.lpt_base));
    if (c.lpt == Config::Lpt::Ppdev)
        FUZZ_CHECK(!c.lpt_device.empty(), values[3]);
    if (c.com1 == Config::Com::Tty)
        FUZZ_CHECK(!c.com1_device.empty(), values[4]);
    if (values[1].empty()) {
        // With no clock given, the default must be the virtual clock exactly when the display is
        // headless or a script is given.
        const bool virtual_clock = c.display == Config::Display::Headless || !script.empty();
        FUZZ_CHECK((c.clock == Config::ClockKind::Virtual) == virtual_clock, "default clock");
    }
    return 0;
}
