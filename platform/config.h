// Platform configuration from the FAULTLINE_* environment variables.
#pragma once
#include <string>

namespace platform {

struct Config {
    enum class Display { Sdl, Headless } display = Display::Headless;
    enum class ClockKind { Virtual, Realtime } clock = ClockKind::Virtual;
    std::string script;        // FAULTLINE_SCRIPT, empty = none
    // FAULTLINE_SCRIPT_AT: where the script stands, set by the program that
    // started this one in its place (script_handover.h); empty = the start.
    std::string script_at;
    // FAULTLINE_LPT: "sim" (base 0x378), "sim@0x278", "sim@0x3bc", "none",
    // "ppdev:/dev/parportN".
    enum class Lpt { Sim, None, Ppdev } lpt = Lpt::Sim;
    unsigned lpt_base = 0x378;
    std::string lpt_device;    // for Ppdev
    enum class Com { Sim, None, Tty } com1 = Com::Sim;
    std::string com1_device;   // for Tty
    std::string relay;         // FAULTLINE_RELAY, empty = "relay.ini" if present
    std::string capture;       // FAULTLINE_CAPTURE prefix, empty = none
    bool mouse = true;         // FAULTLINE_MOUSE
    bool xms = true;           // FAULTLINE_XMS
    int rt_cpu = -1;           // FAULTLINE_RT_CPU: CPU the real-time clock's thread is pinned to, -1 = none
};

// Reads the environment. On an unknown value prints one line naming the
// variable on stderr and returns false.
bool read_config(Config& out);

// The configuration the machine was booted with.
const Config& config();

} // namespace platform
