// COMTRADE records of given waveforms for the replay's import: channels
// named as recorders name them, one or several rates (or stamps alone), any
// data type, written as NAME.cfg + NAME.dat or as NAME.cff.
#pragma once
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "comtrade/config.h"
#include "comtrade/data_file.h"

namespace importtest {

constexpr double kPi = 3.14159265358979323846;

struct wave_channel {
    const char* id;
    const char* phase;
    const char* unit;
    double primary = 1.0, secondary = 1.0;
    char ps = 'S';
};

// UA, UB, UC in volts and IA, IB, IC in amperes, secondary values.
inline std::vector<wave_channel> six_channels() {
    return {{"UA", "A", "V"}, {"UB", "B", "V"}, {"UC", "C", "V"}, {"IA", "A", "A"}, {"IB", "B", "A"}, {"IC", "C", "A"}};
}

// Value of channel ch at t seconds, in the channel's unit.
using wave_fn = std::function<double(std::size_t ch, double t)>;

// 50 Hz: voltages 57.7 V r.m.s., currents 5 A, phases 120 degrees apart.
inline double three_phase_50(std::size_t ch, double t) {
    const double peak = std::sqrt(2.0) * (ch < 3 ? 57.7 : 5.0);
    return peak * std::sin(2 * kPi * 50 * t - static_cast<double>(ch % 3) * 2 * kPi / 3);
}

struct wave_record {
    std::vector<wave_channel> channels = six_channels();
    std::vector<comtrade::rate> rates = {{4800.0, 4800}};  // empty: stamps alone
    // With no rates: the instants of the rows (seconds), stamps in microseconds.
    std::vector<double> stamped_times;
    comtrade::data_type type = comtrade::data_type::float32;
    int revision = 1999;
    double line_frequency = 50.0;
    double peak = 200.0;  // largest magnitude written (sets the scale of integer types)
    wave_fn f = three_phase_50;
    // Rows (from 0) and channels written as missing values.
    std::function<bool(std::uint64_t row, std::size_t ch)> missing = [](std::uint64_t, std::size_t) { return false; };
};

inline double row_time(const wave_record& w, std::uint64_t row) {
    if (w.rates.empty()) return w.stamped_times[row];
    double start = 0.0;
    std::uint64_t first = 0;
    for (const comtrade::rate& r : w.rates) {
        if (row < r.endsamp) return start + static_cast<double>(row - first) / r.samp;
        start += static_cast<double>(r.endsamp - first) / r.samp;
        first = r.endsamp;
    }
    return start;
}

inline comtrade::config wave_config(const wave_record& w) {
    comtrade::config c;
    c.station = "Riverside 220kV";
    c.device = "DFR7";
    c.revision = w.revision;
    c.line_frequency = w.line_frequency;
    double scale = 1.0;
    if (w.type == comtrade::data_type::binary) scale = w.peak / 32000.0;
    if (w.type == comtrade::data_type::binary32) scale = w.peak / 2.0e9;
    int n = 0;
    for (const wave_channel& wc : w.channels) {
        comtrade::analog_channel a;
        a.index = ++n;
        a.id = wc.id;
        a.phase = wc.phase;
        a.unit = wc.unit;
        a.a = scale;
        a.min = -32767;
        a.max = 32767;
        a.primary = wc.primary;
        a.secondary = wc.secondary;
        a.ps = wc.ps;
        a.has_factors = w.revision != 1991;
        c.analog.push_back(a);
    }
    c.rates = w.rates;
    c.samples = w.rates.empty() ? w.stamped_times.size() : w.rates.back().endsamp;
    c.first = {17, 3, 2024, 14, 7, 52.25, false};
    c.trigger = c.first;
    c.type = w.type;
    return c;
}

inline std::string wave_data(const wave_record& w, const comtrade::config& c) {
    std::string out;
    std::vector<double> x(c.analog.size());
    for (std::uint64_t r = 0; r < c.samples; ++r) {
        const double t = row_time(w, r);
        for (std::size_t ch = 0; ch < x.size(); ++ch)
            x[ch] = w.missing(r, ch) ? NAN : w.f(ch, t) / c.analog[ch].a;
        comtrade::append_row(c, static_cast<std::uint32_t>(r + 1), std::llround(t * 1e6), x.data(), nullptr, out);
    }
    return out;
}

// Writes dir/NAME.cfg and dir/NAME.dat; the configuration's path.
inline std::string write_wave(const std::string& dir, const std::string& name, const wave_record& w) {
    const comtrade::config c = wave_config(w);
    std::ofstream(dir + "/" + name + ".dat", std::ios::binary) << wave_data(w, c);
    std::ofstream(dir + "/" + name + ".cfg", std::ios::binary) << comtrade::format_cfg(c);
    return dir + "/" + name + ".cfg";
}

// Writes dir/NAME.cff (2013 single file); its path.
inline std::string write_wave_cff(const std::string& dir, const std::string& name, wave_record w) {
    w.revision = 2013;
    const comtrade::config c = wave_config(w);
    const std::string dat = wave_data(w, c);
    const bool ascii = w.type == comtrade::data_type::ascii;
    const std::string text = "--- file type: CFG ---\r\n" + comtrade::format_cfg(c) + "--- file type: DAT " +
                             comtrade::type_name(w.type) + (ascii ? std::string() : ": " + std::to_string(dat.size())) +
                             " ---\r\n" + dat;
    std::ofstream(dir + "/" + name + ".cff", std::ios::binary) << text;
    return dir + "/" + name + ".cff";
}

} // namespace importtest
