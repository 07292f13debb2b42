#include "replay/import/channel_map.h"

#include <cctype>
#include <vector>

#include "comtrade/fields.h"

namespace recordimport {
namespace {

// Phase of a designator: A/L1/R/1, B/L2/S/2, C/L3/T/3, N/E/G/0.
int phase_word(const std::string& w) {
    static const char* const kWords[4][4] = {{"A", "L1", "R", "1"}, {"B", "L2", "S", "2"}, {"C", "L3", "T", "3"}, {"N", "E", "G", "0"}};
    for (int p = 0; p < 4; ++p)
        for (const char* k : kWords[p])
            if (w == k) return p;
    return kNone;
}

// Letters and digits of the name in tokens ("LINE1 IA" -> LINE1, IA).
std::vector<std::string> tokens(const std::string& s) {
    std::vector<std::string> out(1);
    for (char ch : comtrade::upper(s)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) out.back() += ch;
        else if (!out.back().empty()) out.emplace_back();
    }
    if (out.back().empty()) out.pop_back();
    return out;
}

// A name token such as UA, VB, IC, IL1, UL2, VAN, IA2, I0, U0: its
// quantity letter (U/V or I) and its phase; kNone when it is not one.
int name_phase(const std::string& token, char& letter) {
    if (token.size() < 2 || (token[0] != 'U' && token[0] != 'V' && token[0] != 'I')) return kNone;
    letter = token[0] == 'I' ? 'I' : 'U';
    std::string rest = token.substr(1);
    // A trailing N of a phase-to-neutral voltage, and a group number.
    while (rest.size() > 1 && std::isdigit(static_cast<unsigned char>(rest.back())) && rest.compare(0, 1, "L") != 0)
        rest.pop_back();
    if (rest.size() == 3 && rest[0] == 'L') rest.pop_back();
    if (rest.size() == 2 && rest[1] == 'N' && rest[0] != 'N') rest.pop_back();
    return phase_word(rest);
}

// The name's phase and quantity letter, from its last token that is one.
int phase_from_name(const std::string& id, char& letter) {
    const std::vector<std::string> t = tokens(id);
    for (auto it = t.rbegin(); it != t.rend(); ++it) {
        const int p = name_phase(*it, letter);
        if (p != kNone) return p;
    }
    return kNone;
}

std::string describe(const comtrade::config& c) {
    std::string s;
    std::size_t shown = 0;
    for (const comtrade::analog_channel& a : c.analog) {
        if (shown == 12) {
            s += ", ...";
            break;
        }
        s += (shown++ ? ", " : "") + std::to_string(a.index) + " " + a.id.substr(0, 16) + " (" +
             (a.phase.empty() ? "-" : a.phase.substr(0, 4)) + ", " + (a.unit.empty() ? "-" : a.unit.substr(0, 4)) + ")";
    }
    return s.empty() ? "no analog channel" : s;
}

} // namespace

quantity quantity_of(const comtrade::analog_channel& a) {
    const std::string u = comtrade::upper(comtrade::trim(a.unit));
    if (u == "V" || u == "KV" || u == "MV") return quantity::voltage;
    if (u == "A" || u == "KA" || u == "MA") return quantity::current;
    if (!u.empty()) return quantity::other;
    char letter = 0;
    if (phase_from_name(a.id, letter) == kNone) return quantity::other;
    return letter == 'I' ? quantity::current : quantity::voltage;
}

int phase_of(const comtrade::analog_channel& a) {
    const int p = phase_word(comtrade::upper(comtrade::trim(a.phase)));
    if (p != kNone) return p;
    char letter = 0;
    return phase_from_name(a.id, letter);
}

double unit_factor(const comtrade::analog_channel& a) {
    const std::string u = comtrade::trim(a.unit).empty() ? std::string() : std::string(comtrade::trim(a.unit));
    if (u.size() == 2 && (u[0] == 'k' || u[0] == 'K')) return 1000.0;
    // "mV"/"mA"; an upper-case "MV" is taken for megavolts nowhere near a
    // secondary circuit, so as millivolts too.
    if (u.size() == 2 && (u[0] == 'm' || u[0] == 'M')) return 0.001;
    return 1.0;
}

bool choose_channels(const comtrade::config& c, channel_map& out, std::string& error) {
    channel_map m;
    // Current groups fill in file order; a channel goes to the first group
    // of its circuit (or any, when circuits are not named) whose phase is
    // still free.
    std::string circuit[2];
    for (std::size_t k = 0; k < c.analog.size(); ++k) {
        const comtrade::analog_channel& a = c.analog[k];
        const quantity q = quantity_of(a);
        const int p = phase_of(a);
        if (q == quantity::other || p == kNone) continue;
        const int index = static_cast<int>(k);
        if (q == quantity::voltage) {
            int& slot = p == 3 ? m.un : m.u[p];
            if (slot == kNone) slot = index;
            continue;
        }
        for (int g = 0; g < 2; ++g) {
            const bool fresh = m.i[g][0] == kNone && m.i[g][1] == kNone && m.i[g][2] == kNone && m.in[g] == kNone;
            if (!fresh && circuit[g] != a.circuit) continue;
            int& slot = p == 3 ? m.in[g] : m.i[g][p];
            if (slot != kNone) continue;
            slot = index;
            circuit[g] = a.circuit;
            break;
        }
    }
    auto complete = [](const int (&s)[3]) { return s[0] != kNone && s[1] != kNone && s[2] != kNone; };
    if (!complete(m.i[0]) && complete(m.i[1])) {
        std::swap(m.i[0], m.i[1]);
        std::swap(m.in[0], m.in[1]);
    }
    if (!complete(m.u) || !complete(m.i[0])) {
        error = "three phase voltages and three phase currents not found; the file has " + describe(c);
        return false;
    }
    m.groups = complete(m.i[1]) ? 2 : 1;
    if (m.groups == 1) {
        for (int& s : m.i[1]) s = kNone;
        m.in[1] = kNone;
    }
    out = m;
    return true;
}

} // namespace recordimport
