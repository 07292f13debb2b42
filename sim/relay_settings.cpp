#include "sim/relay_settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/config.h"
#include "platform/whole_file.h"

namespace sim {
namespace {

// A settings file is a few hundred bytes; a larger one is not a settings
// file (and a device such as /dev/zero is refused before it is read).
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// Strips spaces and tabs at both ends and a trailing '\r', so files with CRLF line ends parse.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool parse_number(std::string_view v, double& out)
{
    // strtod needs a NUL-terminated string, which a string_view does not guarantee.
    std::string text(v);
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(text.c_str(), &end);
    // The whole value must be consumed ("1.5x" fails), out-of-range values set errno, and inf or
    // nan fail isfinite.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
}

bool parse_switch(std::string_view v, bool& out)
{
    // Only exactly "0" or "1"; "true" or "01" are rejected.
    if (v == "0") { out = false; return true; }
    if (v == "1") { out = true; return true; }
    return false;
}

// Applies one KEY=value; returns an empty string or the error message.
std::string apply(RelaySettings& s, std::string_view key, std::string_view value)
{
    // Each key points at its field; non_negative marks times, frequencies and contact timing,
    // while reaches and the K factors may be negative.
    struct Number { const char* key; double* field; bool non_negative; };
    const Number numbers[] = {
        {"XX1", &s.xx[0], false}, {"XX2", &s.xx[1], false}, {"XX3", &s.xx[2], false},
        {"TX1", &s.tx[0], true},  {"TX2", &s.tx[1], true},  {"TX3", &s.tx[2], true},
        {"XD1", &s.xd[0], false}, {"XD2", &s.xd[1], false}, {"XD3", &s.xd[2], false},
        {"TD1", &s.td[0], true},  {"TD2", &s.td[1], true},  {"TD3", &s.td[2], true},
        {"TCH", &s.tch, true},    {"KX", &s.kx, false},     {"KR", &s.kr, false},
        {"FUNDER", &s.funder, true}, {"TUNDER", &s.tunder, true},
        {"FOVER", &s.fover, true},   {"TOVER", &s.tover, true},
        {"CONTACT_DELAY", &s.contact_delay, true}, {"BOUNCE", &s.bounce, true},
    };
    const std::string shown = std::string(key) + "=" + std::string(value);
    for (const Number& n : numbers) {
        // Keys match case-sensitively; a key given twice takes the value of its later line.
        if (key != n.key) continue;
        double d = 0;
        if (!parse_number(value, d)) return "bad number in " + shown;
        if (n.non_negative && d < 0) return "negative value in " + shown;
        *n.field = d;
        return {};
    }
    if (key == "SNo") {
        double d = 0;
        // "3.0" is accepted as group 3; "3.5", -1 and 100 are rejected.
        if (!parse_number(value, d) || d != std::floor(d) || d < 0 || d > 99)
            return "setting group must be 0..99 in " + shown;
        s.sno = static_cast<int>(d);
        return {};
    }
    if (key == "RECLOSE" || key == "DEAD") {
        bool b = false;
        if (!parse_switch(value, b)) return "expected 0 or 1 in " + shown;
        (key == "RECLOSE" ? s.reclose : s.dead) = b;
        return {};
    }
    if (key == "COM") {
        struct Name { const char* name; ComBehaviour b; };
        const Name names[] = {{"normal", ComBehaviour::Normal}, {"silent", ComBehaviour::Silent},
                              {"badsum", ComBehaviour::BadSum}, {"short", ComBehaviour::Short},
                              {"chatter", ComBehaviour::Chatter}};
        for (const Name& n : names)
            if (value == n.name) { s.com = n.b; return {}; }
        return "expected normal, silent, badsum, short or chatter in " + shown;
    }
    return "unknown key " + std::string(key);
}

// Four characters of a value: as many decimals as fit.
std::string four_chars(double v)
{
    char buf[32];
    // Tries two, one and then no decimals: 4 gives "4.00", 12.5 gives "12.5", 123.4 gives " 123",
    // -1.5 gives "-1.5".
    const char* formats[] = {"%4.2f", "%4.1f", "%4.0f"};
    for (const char* f : formats) {
        std::snprintf(buf, sizeof buf, f, v);
        if (std::string(buf).size() <= 4) return buf;
    }
    // From 10000 upward even "%4.0f" is too wide and only its first four characters are kept:
    // 12345 gives "1234".
    return std::string(buf).substr(0, 4);
}

bool file_exists(const std::string& path)
{
    struct stat st{};
    // True for anything stat finds, directories included; read_relay_settings then decides whether
    // it is readable.
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

SettingsResult parse_relay_settings(std::string_view text)
{
    SettingsResult r;
    int line_no = 0;
    while (!text.empty()) {
        ++line_no;
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without '\n' is still handled; the text then ends.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        std::size_t hash = line.find('#');
        // A '#' anywhere ends the line, so no value can contain one.
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        // Split at the first '=': "A=B=C" gives the value "B=C", which then fails to parse.
        std::size_t eq = line.find('=');
        std::string error;
        if (eq == std::string_view::npos)
            error = "expected KEY=value";
        else
            error = apply(r.settings, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
        if (!error.empty()) {
            r.ok = false;
            r.line = line_no;
            r.message = error;
            // Lines before the error have already been applied to r.settings; callers must check
            // ok.
            return r;
        }
    }
    return r;
}

SettingsResult read_relay_settings(const std::string& path)
{
    std::string text;
    const platform::ReadStatus st = platform::read_bounded_file(path, kMaxSettingsBytes, text);
    if (st != platform::ReadStatus::Ok) {
        SettingsResult r;
        r.ok = false;
        // line stays 0, so the message names only the file.
        r.message = "the relay settings file: " + platform::read_status_reason(st, kMaxSettingsBytes);
        r.path = path;
        return r;
    }
    SettingsResult r = parse_relay_settings(text);
    r.path = path;
    return r;
}

SettingsResult load_relay_settings(const platform::Config& cfg)
{
    // A configured path wins even when it cannot be read: that is reported, with no fallback.
    if (!cfg.relay.empty()) return read_relay_settings(cfg.relay);
    if (file_exists("relay.ini")) return read_relay_settings("relay.ini");
    // Defaults: ok, with an empty path.
    return SettingsResult{};
}

std::string describe_settings_error(const SettingsResult& r)
{
    std::string where = r.path.empty() ? std::string("relay settings") : r.path;
    if (r.line > 0) where += ":" + std::to_string(r.line);
    return where + ": " + r.message;
}

std::string settings_message(const RelaySettings& s)
{
    char sno[8];
    // Group 5 gives "SNo: 05"; % 100 holds it to two digits.
    std::snprintf(sno, sizeof sno, ": %02d", s.sno % 100);
    std::string m = "SNo";
    m += sno;
    auto add = [&m](const char* key, double v) { m += key; m += four_chars(v); };
    for (int z = 0; z < 3; ++z) {
        const std::string n = std::to_string(z + 1);
        add(("XX" + n).c_str(), s.xx[z]);
        add(("TX" + n).c_str(), s.tx[z]);
        add(("XD" + n).c_str(), s.xd[z]);
        add(("TD" + n).c_str(), s.td[z]);
    }
    add("TCH", s.tch);
    // These keys carry a leading space: "TCH0.80 KX0.67 KR0.67".
    add(" KX", s.kx);
    add(" KR", s.kr);
    return m;
}

} // namespace sim
