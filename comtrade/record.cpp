/*
 * Opens a COMTRADE record and turns its data into per-channel sample arrays with timing.
 * open_record reads either one .cff file split into its configuration and data sections, or a .cfg
 * file with the .dat file beside it. It keeps the raw data bytes with the section's offset and
 * size. read_channels runs read_data over those bytes, fills missing values by interpolation and
 * describes the timing as segments, taken from the configured rates or, when there are none, from
 * the stamps.
 */
#include "comtrade/record.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "comtrade/cff.h"
#include "comtrade/data_file.h"
#include "comtrade/fields.h"
#include "platform/whole_file.h"

namespace comtrade {
namespace {

// Wraps the bounded platform read and turns any status other than Ok into a message.
bool read_file(const std::string& path, std::size_t bound, std::string& out, std::string& error) {
    const platform::ReadStatus st = platform::read_bounded_file(path, bound, out);
    if (st == platform::ReadStatus::Ok) return true;
    error = platform::read_status_text(st, path, bound);
    return false;
}

// Fills in the missing values (NaN) of v; false when there is none.
bool bridge(std::vector<double>& v, std::size_t& gaps) {
    std::size_t last = v.size();  // index of the last value seen
    // Gaps between values are filled linearly, leading gaps take the first value and trailing gaps
    // the last. [NaN, 2, NaN, 6, NaN] becomes [2, 2, 4, 6, 6] and adds 3 to gaps, which
    // accumulates and is never reset here.
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (std::isnan(v[i])) continue;
        const std::size_t from = last == v.size() ? 0 : last + 1;
        for (std::size_t k = from; k < i; ++k) {
            v[k] = last == v.size() ? v[i] : v[last] + (v[i] - v[last]) * static_cast<double>(k - last) / static_cast<double>(i - last);
            ++gaps;
        }
        last = i;
    }
    // An all-NaN vector is left as it is and reported as false.
    if (last == v.size()) return false;
    for (std::size_t k = last + 1; k < v.size(); ++k, ++gaps) v[k] = v[last];
    return true;
}

std::vector<segment> segments_of_rates(const config& c) {
    std::vector<segment> out;
    std::uint64_t first = 0;
    double start = 0.0;
    // Each rate covers the rows from the previous endsamp up to its own, and starts after the
    // earlier segments' durations. 1000 Hz to row 100 then 500 Hz to row 300 give segments at rows
    // 0 and 100, starting at 0 s and 0.1 s.
    for (const rate& r : c.rates) {
        segment s;
        s.first = first;
        s.rows = r.endsamp - first;
        s.rate = r.samp;
        s.start = start;
        out.push_back(s);
        start += static_cast<double>(s.rows) / r.samp;
        first = r.endsamp;
    }
    return out;
}

// Runs of equal steps between stamps (within the stamp's resolution: a
// rate whose step is no whole number of counts alternates between two).
bool segments_of_stamps(const config& c, const std::vector<std::int64_t>& stamps, std::vector<segment>& out,
                        std::string& error) {
    // Seconds per stamp count.
    const double unit = stamp_unit(c);
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        // Every stamp must be present and strictly increasing before any segment is built.
        if (stamps[i] == kNoStamp) {
            error = "row " + std::to_string(i + 1) + " has no time stamp, and the record is timed by its stamps";
            return false;
        }
        if (i > 0 && stamps[i] <= stamps[i - 1]) {
            error = "row " + std::to_string(i + 1) + ": time stamp " + std::to_string(stamps[i]) + " does not follow " +
                    std::to_string(stamps[i - 1]);
            return false;
        }
    }
    if (stamps.size() < 2) {
        error = "a record timed by its stamps needs two rows at least";
        return false;
    }
    const double t0 = static_cast<double>(stamps[0]);
    auto t = [&](std::size_t i) { return (static_cast<double>(stamps[i]) - t0) * unit; };
    const std::size_t n = stamps.size();
    std::size_t a = 0;
    // A run keeps the sum and count of its steps; a step joins it when within 1.5 counts or 0.2%
    // of the run's mean. Microsecond stamps 0, 1000, 2000, 3000, 3500, 4000 give rows 0 to 2 at
    // 1000 Hz from 0 s, then rows 3 to 5 at 2000 Hz from 0.003 s.
    double sum = t(1) - t(0);
    std::size_t count = 1;
    auto close = [&](std::size_t end) {
        segment s;
        s.first = a;
        s.rows = end - a;
        // Steps over their total time. A run's steps include the one into the row that opens the
        // next run.
        s.rate = static_cast<double>(count) / sum;
        s.start = t(a);
        out.push_back(s);
    };
    for (std::size_t i = a + 1; i + 1 < n; ++i) {
        const double d = t(i + 1) - t(i);
        const double mean = sum / static_cast<double>(count);
        if (std::fabs(d - mean) <= std::max(1.5 * unit, 0.002 * mean)) {
            sum += d;
            ++count;
            continue;
        }
        // The new run opens at row i, with the step from i to i + 1 as its first.
        close(i);
        a = i;
        sum = d;
        count = 1;
    }
    close(n);
    return true;
}

} // namespace

bool is_record_name(std::string_view path) {
    if (path.size() < 4) return false;
    // Case does not matter: "rec.cfg" and "REC.CFF" both qualify.
    const std::string ext = upper(path.substr(path.size() - 4));
    return ext == ".CFG" || ext == ".CFF";
}

std::string record_stem(std::string_view path) {
    return std::string(is_record_name(path) ? path.substr(0, path.size() - 4) : path);
}

// With timemult 1 and microsecond stamps, one count is 1e-6 s.
double stamp_unit(const config& c) { return c.timemult * (c.first.nanoseconds ? 1e-9 : 1e-6); }

bool open_record(const std::string& path, record& out, std::string& error) {
    // Built locally and moved into out only on success, so out is untouched on any failure.
    record r;
    r.cfg_path = path;
    // Only the .cff extension, in any case, selects the single-file layout; any other path is read
    // as a configuration file.
    const bool single = upper(std::string_view(path).substr(path.size() >= 4 ? path.size() - 4 : 0)) == ".CFF";
    std::string cfg_text;
    std::string_view cfg_view;
    if (single) {
        if (!read_file(path, kMaxDataBytes, r.bytes, error)) return false;
        cff_parts parts;
        if (!split_cff(r.bytes, parts, error)) {
            error = path + ": " + error;
            return false;
        }
        cfg_view = parts.cfg;
        r.data_path = path;
        // Offset and size of the data section within r.bytes.
        r.data_at = static_cast<std::size_t>(parts.dat.data() - r.bytes.data());
        r.data_size = parts.dat.size();
        if (!parse_cfg(cfg_view, r.cfg, error)) {
            // Lines counted from the start of the single file.
            const int before = static_cast<int>(std::count(static_cast<const char*>(r.bytes.data()), parts.cfg.data(), '\n'));
            const std::size_t at = error.find(':');
            int line = 0;
            if (error.compare(0, 5, "line ") == 0) line = std::atoi(error.c_str() + 5);
            error = path + ": " + (line > 0 ? at_line(line + before, error.substr(at + 2)) : error);
            return false;
        }
        // The data section's declared type must match the configuration's, compared in upper case.
        if (upper(parts.dat_type) != type_name(r.cfg.type)) {
            error = path + ": the data section holds " + parts.dat_type.substr(0, 24) + ", the configuration says " +
                    type_name(r.cfg.type);
            return false;
        }
    } else {
        if (!read_file(path, kMaxCfgBytes, cfg_text, error)) return false;
        if (!parse_cfg(cfg_text, r.cfg, error)) {
            error = path + ": " + error;
            return false;
        }
        const std::string stem = record_stem(path);
        // The case of the letter after the dot decides which .dat spelling is tried first: "x.cfg"
        // tries x.dat, then x.DAT.
        const bool lower_ext = path.size() >= 4 && path[path.size() - 3] == 'c';
        const std::string tries[2] = {stem + (lower_ext ? ".dat" : ".DAT"), stem + (lower_ext ? ".DAT" : ".dat")};
        platform::ReadStatus st = platform::ReadStatus::Missing;
        for (const std::string& d : tries) {
            st = platform::read_bounded_file(d, kMaxDataBytes, r.bytes);
            r.data_path = d;
            // Only a missing file moves on to the other spelling; any other status ends the
            // search.
            if (st != platform::ReadStatus::Missing) break;
        }
        if (st != platform::ReadStatus::Ok) {
            // The message names the first spelling even when the second one was tried.
            error = platform::read_status_text(st, tries[0], kMaxDataBytes);
            return false;
        }
        r.data_at = 0;
        r.data_size = r.bytes.size();
    }
    out = std::move(r);
    return true;
}

double channel_samples::time_of(std::uint64_t row) const {
    // Finds the last segment whose first row is not after row; a row before every segment uses the
    // first one.
    auto it = std::upper_bound(segments.begin(), segments.end(), row,
                               [](std::uint64_t v, const segment& s) { return v < s.first; });
    return (it == segments.begin() ? segments.front() : *std::prev(it)).time_of(row);
}

bool read_channels(const record& r, const std::vector<int>& wanted, channel_samples& out, std::string& error) {
    const config& c = r.cfg;
    channel_samples s;
    s.rows = c.samples;
    // One column per wanted entry, in the same order.
    s.values.assign(wanted.size(), std::vector<double>());
    std::vector<std::int64_t> stamps;
    // Without configured rates the record is timed by its stamps, so the stamps are collected.
    const bool stamped = c.rates.empty();
    const bool ok = read_data(c, r.data(), wanted,
                              [&](std::uint64_t, std::int64_t stamp, const double* values) {
                                  for (std::size_t k = 0; k < wanted.size(); ++k)
                                      s.values[k].push_back(values[static_cast<std::size_t>(wanted[k])]);
                                  if (stamped) stamps.push_back(stamp);
                              },
                              error);
    if (!ok) {
        error = r.data_path + ": " + error;
        return false;
    }
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        // gaps adds up over all channels; a channel with no value at all fails the read.
        if (!bridge(s.values[k], s.gaps)) {
            const analog_channel& a = c.analog[static_cast<std::size_t>(wanted[k])];
            error = r.data_path + ": channel " + std::to_string(a.index) + " (" + a.id.substr(0, 24) + ") has no value";
            return false;
        }
    }
    if (stamped) {
        if (!segments_of_stamps(c, stamps, s.segments, error)) {
            error = r.data_path + ": " + error;
            return false;
        }
    } else {
        s.segments = segments_of_rates(c);
    }
    out = std::move(s);
    return true;
}

} // namespace comtrade
