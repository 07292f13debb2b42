/*
 * Builds a Config from the FAULTLINE_* environment variables in a local copy and hands it to the
 * caller only after every variable parsed, so a rejected value leaves the caller's Config
 * untouched. Unset or empty variables keep the defaults, except display and clock, which are
 * derived when not given: display from the host's DISPLAY or WAYLAND_DISPLAY, clock from display
 * and script. A bad value prints one line through bad() and stops the parse at that variable.
 */
#include "platform/config.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/machine.h"

namespace platform {
namespace {

// Value of a variable; unset and empty both mean "use the default".
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return (v != nullptr && v[0] != '\0') ? v : nullptr;
}

bool bad(const char* name, const char* value, const char* allowed) {
    std::fprintf(stderr, "%s=%s: unknown value (use %s)\n", name, value, allowed);
    // Always false, so a caller can return bad(...) directly as its parse result.
    return false;
}

bool read_on_off(const char* name, bool& out) {
    const char* v = env(name);
    // An unset variable leaves out at its default and still counts as success.
    if (!v) return true;
    std::string s = v;
    if (s == "on") out = true;
    else if (s == "off") out = false;
    else return bad(name, v, "on or off");
    return true;
}

// CPUs a thread can be pinned to (the size of the kernel's CPU set type).
constexpr long kMaxCpus = 1024;

bool starts_with(const std::string& s, const char* prefix, std::string& rest) {
    std::string p = prefix;
    // A string shorter than the prefix compares unequal, so rest is written only on a match.
    if (s.compare(0, p.size(), p) != 0) return false;
    rest = s.substr(p.size());
    return true;
}

} // namespace

bool read_config(Config& out) {
    Config c;
    const char* v;

    if ((v = env("FAULTLINE_DISPLAY"))) {
        std::string s = v;
        if (s == "sdl") c.display = Config::Display::Sdl;
        else if (s == "headless") c.display = Config::Display::Headless;
        else return bad("FAULTLINE_DISPLAY", v, "sdl or headless");
    } else {
        // Without FAULTLINE_DISPLAY, a window is chosen when either host display variable is
        // non-empty, otherwise headless.
        c.display = (env("DISPLAY") || env("WAYLAND_DISPLAY")) ? Config::Display::Sdl : Config::Display::Headless;
    }

    // The script is read before the clock so the derived clock can depend on whether a script was
    // given.
    if ((v = env("FAULTLINE_SCRIPT"))) c.script = v;
    if ((v = env("FAULTLINE_SCRIPT_AT"))) c.script_at = v;

    if ((v = env("FAULTLINE_CLOCK"))) {
        std::string s = v;
        if (s == "virtual") c.clock = Config::ClockKind::Virtual;
        else if (s == "realtime") c.clock = Config::ClockKind::Realtime;
        else return bad("FAULTLINE_CLOCK", v, "virtual or realtime");
    } else {
        // Example: headless, or a window with FAULTLINE_SCRIPT set, picks Virtual; a window with
        // no script picks Realtime.
        c.clock = (c.display == Config::Display::Headless || !c.script.empty()) ? Config::ClockKind::Virtual
                                                                                : Config::ClockKind::Realtime;
    }

    if ((v = env("FAULTLINE_LPT"))) {
        std::string s = v, rest;
        if (s == "sim") {
            c.lpt = Config::Lpt::Sim;
            c.lpt_base = 0x378;
        } else if (starts_with(s, "sim@", rest)) {
            unsigned base = 0;
            // The base is matched against the listed spellings, not parsed as a number, so a form
            // such as 0x0378 is rejected.
            if (rest == "0x378" || rest == "0X378") base = 0x378;
            else if (rest == "0x278" || rest == "0X278") base = 0x278;
            else if (rest == "0x3bc" || rest == "0x3BC" || rest == "0X3BC" || rest == "0X3bc") base = 0x3BC;
            else return bad("FAULTLINE_LPT", v, "sim, sim@0x278, sim@0x3bc, none or ppdev:/dev/parportN");
            c.lpt = Config::Lpt::Sim;
            c.lpt_base = base;
        } else if (s == "none") {
            c.lpt = Config::Lpt::None;
        } else if (starts_with(s, "ppdev:", rest) && !rest.empty()) {
            c.lpt = Config::Lpt::Ppdev;
            c.lpt_device = rest;
        } else {
            return bad("FAULTLINE_LPT", v, "sim, sim@0x278, sim@0x3bc, none or ppdev:/dev/parportN");
        }
    }

    if ((v = env("FAULTLINE_COM1"))) {
        std::string s = v, rest;
        if (s == "sim") c.com1 = Config::Com::Sim;
        else if (s == "none") c.com1 = Config::Com::None;
        else if (starts_with(s, "tty:", rest) && !rest.empty()) {
            c.com1 = Config::Com::Tty;
            c.com1_device = rest;
        } else {
            return bad("FAULTLINE_COM1", v, "sim, none or tty:/dev/ttyS0");
        }
    }

    if ((v = env("FAULTLINE_RELAY"))) c.relay = v;
    if ((v = env("FAULTLINE_CAPTURE"))) c.capture = v;
    if (!read_on_off("FAULTLINE_MOUSE", c.mouse)) return false;
    if (!read_on_off("FAULTLINE_XMS", c.xms)) return false;

    if ((v = env("FAULTLINE_RT_CPU"))) {
        std::string s = v;
        char* end = nullptr;
        const long cpu = std::strtol(v, &end, 10);
        if (s == "none") c.rt_cpu = -1;
        else if (end != v && *end == '\0' && s[0] != '-' && s[0] != '+' && cpu < kMaxCpus) c.rt_cpu = static_cast<int>(cpu);
        else return bad("FAULTLINE_RT_CPU", v, "a CPU number 0 to 1023, or none");
    }

    // Only reached when every variable parsed, so out changes all at once or not at all.
    out = c;
    return true;
}

// Returns the machine's stored copy, not a fresh read of the environment.
const Config& config() { return machine().cfg(); }

} // namespace platform
