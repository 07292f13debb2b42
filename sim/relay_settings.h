// Settings of the simulated relay under test.
//
// The settings file holds one KEY=value per line; '#' starts a comment.
// Missing keys keep their built-in default; an unknown key or a value that
// does not parse is reported with its line number. The same values go out
// over the serial line as the relay's settings message.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace platform { struct Config; }

namespace sim {

// How the relay's serial side behaves when the settings are read out.
enum class ComBehaviour { Normal, Silent, BadSum, Short, Chatter };

struct RelaySettings {
    int sno = 1;                                    // SNo: setting group
    std::array<double, 3> xx{4.0, 6.0, 9.0};        // XX1..3: phase-phase reach, ohm
    std::array<double, 3> tx{0.0, 0.5, 1.0};        // TX1..3: phase-phase times, s
    std::array<double, 3> xd{4.0, 6.0, 9.0};        // XD1..3: ground reach, ohm
    std::array<double, 3> td{0.0, 0.5, 1.0};        // TD1..3: ground times, s
    double tch = 0.8;                               // TCH: dead time, s
    double kx = 0.67;                               // KX
    double kr = 0.67;                               // KR
    bool reclose = true;                            // RECLOSE
    double funder = 0.0, tunder = 0.2;              // FUNDER (0 = off), TUNDER
    double fover = 0.0, tover = 0.2;                // FOVER (0 = off), TOVER
    double contact_delay = 0.005;                   // CONTACT_DELAY, s
    double bounce = 0.0;                            // BOUNCE, s
    bool dead = false;                              // DEAD
    ComBehaviour com = ComBehaviour::Normal;        // COM
};

// Outcome of reading settings: ok, or the line (1-based; 0 = the file
// itself) and a message.
struct SettingsResult {
    bool ok = true;
    int line = 0;
    std::string message;
    std::string path;       // the file read; empty when the defaults were taken
    RelaySettings settings;
};

// Parses the text of a settings file.
SettingsResult parse_relay_settings(std::string_view text);

// Reads and parses a settings file; a file that cannot be read, is not a
// regular file (a directory, a device) or is larger than a settings file
// can be is an error on line 0.
SettingsResult read_relay_settings(const std::string& path);

// The settings the relay starts with: the file named by FAULTLINE_RELAY, else
// "relay.ini" in the current directory when it exists, else the defaults.
SettingsResult load_relay_settings(const platform::Config& cfg);

// "path:line: message" (or "path: message" for line 0), for stderr.
std::string describe_settings_error(const SettingsResult& r);

// The data part of the relay's settings message: every key followed by four
// value characters ("XX14.00TX10.00..."), "SNo" by two characters and then
// the group number in two digits.
std::string settings_message(const RelaySettings& s);

} // namespace sim
