// The simulated relay's settings file (FAULTLINE_RELAY, "relay.ini"): any
// text is either refused on a line of its own, or gives settings within the
// documented ranges whose serial settings message has its fixed layout.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/lines.h"
#include "sim/relay_settings.h"

namespace {

// "SNo: NN" and 15 keys of three characters, each followed by four value
// characters.
constexpr std::size_t kMessageBytes = 7 + 15 * (3 + 4);

bool finite_times(const sim::RelaySettings& s)
{
    const double times[] = {s.tx[0], s.tx[1], s.tx[2], s.td[0], s.td[1], s.td[2], s.tch,
                            s.tunder, s.tover, s.contact_delay, s.bounce};
    for (double t : times)
        if (!std::isfinite(t) || t < 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sim::SettingsResult r = sim::parse_relay_settings(text);
    const std::string described = sim::describe_settings_error(r);
    if (!r.ok) {
        FUZZ_CHECK(r.line >= 1 && r.line <= fuzz::line_count(text) && !r.message.empty(), described);
        return 0;
    }
    const sim::RelaySettings& s = r.settings;
    FUZZ_CHECK(s.sno >= 0 && s.sno <= 99, "SNo " + std::to_string(s.sno));
    FUZZ_CHECK(finite_times(s), "a time is negative or not finite");
    FUZZ_CHECK(std::isfinite(s.kx) && std::isfinite(s.kr) && std::isfinite(s.funder) && std::isfinite(s.fover),
               "a factor or frequency is not finite");
    const std::string message = sim::settings_message(s);
    FUZZ_CHECK(message.size() == kMessageBytes, message);
    return 0;
}
