#include "replay/import/import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "replay/import/timeline.h"

namespace recordimport {
namespace {

constexpr const char* kStoreNames[kRecordChannels] = {"UA", "UB",  "UC",  "UN",  "IA1", "IB1",
                                                      "IC1", "IN1", "IA2", "IB2", "IC2", "IN2"};

// Cycle lengths believed: 40 to 70 Hz (a 50 or 60 Hz system off frequency
// during a fault).
constexpr double kShortestCycle = 1.0 / 70.0, kLongestCycle = 1.0 / 40.0;
// Largest secondary value taken (a secondary circuit carries some hundred
// volts or amperes; this only keeps the arithmetic finite).
constexpr double kLargestValue = 1e9;
// Stretch searched for zero crossings at either end of the record.
constexpr double kCycleSearch = 0.2;

// The store each chosen channel goes to.
std::vector<std::pair<int, int>> store_map(const channel_map& m) {
    std::vector<std::pair<int, int>> out;  // store, analog
    for (int p = 0; p < 3; ++p) out.emplace_back(p, m.u[p]);
    if (m.un != kNone) out.emplace_back(3, m.un);
    for (int g = 0; g < 2; ++g) {
        for (int p = 0; p < 3; ++p)
            if (m.i[g][p] != kNone) out.emplace_back(4 + 4 * g + p, m.i[g][p]);
        if (m.in[g] != kNone) out.emplace_back(7 + 4 * g, m.in[g]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Primary over secondary of a channel: the side file's, else the record's
// own factors when it has them.
double ratio_of(const comtrade::analog_channel& a, const ratio& side) {
    const double r = side.given ? side.primary / side.secondary
                     : a.has_factors && a.primary > 0.0 && a.secondary > 0.0 ? a.primary / a.secondary : 1.0;
    return std::isfinite(r) && r > 0.0 ? r : 1.0;
}

// Printable ASCII of a text from the file, cut to n characters.
std::string printable(const std::string& s, std::size_t n) {
    std::string out;
    for (char ch : s) {
        if (out.size() == n) break;
        out += (ch >= 0x20 && ch < 0x7F) ? ch : '?';
    }
    return out;
}

record_info header_of(const comtrade::config& c, const double primary[3]) {
    record_info info;
    char buf[64];
    const comtrade::stamp& s = c.first;
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", s.year % 100, s.month % 100, s.day % 100);
    info.date = buf;
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s.hour % 100, s.minute % 100, static_cast<int>(s.second) % 100);
    info.time = buf;
    info.device = printable(c.device, 4);
    std::snprintf(buf, sizeof buf, "COMTRADE%02d", c.revision % 100);
    info.configuration = buf;
    std::snprintf(buf, sizeof buf, "COMTRADE %d: ", c.revision);
    info.title = buf + printable(c.station, 24) + ", " + printable(c.device, 24);
    for (int g = 0; g < 3; ++g) info.primary[g] = primary[g];
    return info;
}

// The length of a whole cycle of the voltages within [from, to]: between
// their last two rising zero crossings there (or the first two), trying
// UA, UB, UC in turn; 0 when none has a believable one.
double measured_cycle(const std::vector<timeline>& lines, double from, double to, bool last) {
    for (int p = 0; p < 3 && p < static_cast<int>(lines.size()); ++p) {
        std::vector<double> v;
        for (double t = from; t <= to; t += 1.0 / kStoreRate) v.push_back(lines[static_cast<std::size_t>(p)].at(t));
        const std::vector<double> c = rising_crossings(v, from, kStoreRate);
        if (c.size() < 2) continue;
        const double len = last ? c[c.size() - 1] - c[c.size() - 2] : c[1] - c[0];
        if (len >= kShortestCycle && len <= kLongestCycle) return len;
    }
    return 0.0;
}

// The configured line frequency's cycle when it is believable, else 20 ms.
double configured_cycle(const comtrade::config& c) {
    const double len = c.line_frequency > 0.0 ? 1.0 / c.line_frequency : 0.0;
    return len >= kShortestCycle && len <= kLongestCycle ? len : 0.02;
}

} // namespace

const char* store_name(int store) { return store >= 0 && store < kRecordChannels ? kStoreNames[store] : "?"; }

bool import_record(const std::string& path, const side_file& side, imported& out, std::string& error) {
    comtrade::record r;
    if (!comtrade::open_record(path, r, error)) return false;
    channel_map map;
    if (!choose_channels(r.cfg, map, error)) {
        error = path + ": " + error;
        return false;
    }
    const std::vector<std::pair<int, int>> chosen = store_map(map);
    std::vector<int> wanted;
    for (const auto& [store, analog] : chosen) wanted.push_back(analog);
    comtrade::channel_samples samples;
    if (!comtrade::read_channels(r, wanted, samples, error)) return false;

    imported im;
    im.cfg = r.cfg;
    im.segments = samples.segments;
    im.gaps = samples.gaps;
    im.duration = samples.last_time();
    im.start = side.has_start ? side.start : 0.0;
    if (im.start > im.duration) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "start=%g s lies after the record's last sample at %.6g s", im.start, im.duration);
        error = side_file_path(path) + ": " + buf;
        return false;
    }
    double primary[3] = {1.0, 1.0, 1.0};
    bool group_set[3] = {false, false, false};
    std::vector<timeline> lines(chosen.size());
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        const comtrade::analog_channel& a = r.cfg.analog[static_cast<std::size_t>(chosen[k].second)];
        const int store = chosen[k].first;
        const bool voltage = store < 4;
        const double ratio = ratio_of(a, voltage ? side.vt : side.ct);
        const bool secondary = a.ps == 'S' || a.ps == 's';
        played_channel pc;
        pc.store = store;
        pc.analog = chosen[k].second;
        pc.to_secondary = unit_factor(a) / (secondary ? 1.0 : ratio);
        std::vector<double>& v = samples.values[k];
        for (std::size_t row = 0; row < v.size(); ++row) {
            double& x = v[row];
            x *= pc.to_secondary;
            if (!(std::fabs(x) <= kLargestValue)) {
                error = r.data_path + ": row " + std::to_string(row + 1) + ": channel " + std::to_string(a.index) +
                        " is beyond 1e9 once in secondary volts or amperes";
                return false;
            }
            pc.peak = std::max(pc.peak, std::fabs(x));
        }
        const int g = store / 4;
        if (!group_set[g]) {
            primary[g] = ratio;
            group_set[g] = true;
        }
        if (!lines[k].build(v, samples.segments, error)) {
            error = path + ": " + error;
            return false;
        }
        im.channels.push_back(pc);
    }

    // The first cycle for the r.m.s. figures, on the first segment's own
    // samples.
    const double first_cycle = [&] {
        const double len = measured_cycle(lines, 0.0, std::min(im.duration, kCycleSearch), false);
        return len > 0.0 ? len : configured_cycle(r.cfg);
    }();
    const comtrade::segment& s0 = samples.segments.front();
    const auto cycle_rows = static_cast<std::uint64_t>(
        std::clamp(std::round(first_cycle * s0.rate), 1.0, static_cast<double>(std::max<std::uint64_t>(s0.rows, 1))));
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        double sum = 0.0;
        for (std::uint64_t n = 0; n < cycle_rows; ++n) sum += samples.values[k][n] * samples.values[k][n];
        im.channels[k].rms_first_cycle = std::sqrt(sum / static_cast<double>(cycle_rows));
    }

    // A record ending before the stores do goes on with its last whole
    // cycle, as often as needed.
    const double window_end = im.start + static_cast<double>(kStoreLastIndex) / kStoreRate;
    if (window_end > im.duration) {
        const double len = measured_cycle(lines, std::max(0.0, im.duration - kCycleSearch), im.duration, true);
        im.cycle = len > 0.0 ? len : configured_cycle(r.cfg);
    }
    im.stores.assign(kRecordChannels, std::vector<double>(kStoreSamples, 0.0));
    for (unsigned long n = 0; n < kStoreSamples; ++n) {
        double t = im.start + static_cast<double>(n) / kStoreRate;
        if (t > im.duration) t -= im.cycle * std::ceil((t - im.duration) / im.cycle);
        for (std::size_t k = 0; k < chosen.size(); ++k)
            im.stores[static_cast<std::size_t>(chosen[k].first)][n] = lines[k].at(t);
    }
    im.info = header_of(r.cfg, primary);
    out = std::move(im);
    return true;
}

bool import_with_side_file(const std::string& path, imported& out, std::string& error) {
    side_file side;
    if (!read_side_file(path, side, error)) return false;
    return import_record(path, side, out, error);
}

} // namespace recordimport
