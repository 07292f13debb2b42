// Helpers of the COMTRADE tests: small configurations, records written to a
// scratch folder in any data type and line end, and damages to their files.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../scratch.h"
#include "comtrade/config.h"
#include "comtrade/data_file.h"

namespace comtradetest {

struct channel_row {
    const char* id;
    const char* phase;
    const char* unit;
};

// A configuration of the given analog channels (a = 0.01, b = 0), two
// digital channels, one rate.
inline comtrade::config make_config(const std::vector<channel_row>& channels, comtrade::data_type type,
                                    double rate = 4800.0, std::uint64_t rows = 4, int revision = 1999) {
    comtrade::config c;
    c.station = "North";
    c.device = "R7";
    c.revision = revision;
    int n = 0;
    for (const channel_row& r : channels) {
        comtrade::analog_channel a;
        a.index = ++n;
        a.id = r.id;
        a.phase = r.phase;
        a.unit = r.unit;
        a.a = 0.01;
        a.min = -32767;
        a.max = 32767;
        a.has_factors = revision != 1991;
        c.analog.push_back(a);
    }
    for (int d = 0; d < 2; ++d) {
        comtrade::digital_channel dc;
        dc.index = d + 1;
        dc.id = "TRIP" + std::to_string(d);
        c.digital.push_back(dc);
    }
    c.rates.push_back({rate, rows});
    c.samples = rows;
    c.first = {17, 3, 2024, 14, 7, 52.25, false};
    c.trigger = c.first;
    c.type = type;
    return c;
}

inline std::vector<channel_row> three_phase() {
    return {{"UA", "A", "V"}, {"UB", "B", "V"}, {"UC", "C", "V"}, {"IA", "A", "A"}, {"IB", "B", "A"}, {"IC", "C", "A"}};
}

// The data file of rows given as stored numbers per channel, stamps
// row * step microseconds (kNoStamp rows where stamp_of says so).
inline std::string make_data(const comtrade::config& c, const std::function<double(std::size_t row, std::size_t ch)>& x,
                             double step_us = 0.0) {
    std::string out;
    std::vector<double> v(c.analog.size());
    const int digital[2] = {1, 0};
    for (std::uint64_t r = 0; r < c.samples; ++r) {
        for (std::size_t ch = 0; ch < v.size(); ++ch) v[ch] = x(r, ch);
        comtrade::append_row(c, static_cast<std::uint32_t>(r + 1), std::llround(r * step_us), v.data(), digital, out);
    }
    return out;
}

// CR LF line ends turned into LF.
inline std::string lf_only(std::string s) {
    std::string out;
    for (char ch : s)
        if (ch != '\r') out += ch;
    return out;
}

// Line n (from 1) of a text replaced.
inline std::string with_line(const std::string& text, int n, const std::string& line) {
    std::size_t at = 0;
    for (int i = 1; i < n; ++i) at = text.find('\n', at) + 1;
    const std::size_t end = text.find('\n', at);
    return text.substr(0, at) + line + (end == std::string::npos ? "" : text.substr(end - (text[end - 1] == '\r' ? 1 : 0)));
}

inline std::string line_of(const std::string& text, int n) {
    std::size_t at = 0;
    for (int i = 1; i < n; ++i) at = text.find('\n', at) + 1;
    std::string l = text.substr(at, text.find('\n', at) - at);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    return l;
}

// A scratch folder for record files, removed at the end.
class RecordDir : public ::testing::Test {
protected:
    std::filesystem::path dir = scratch_path("comtrade");
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string p = (dir / name).string();
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // NAME.cfg and NAME.dat; the configuration's path.
    std::string write_record(const std::string& name, const comtrade::config& c, const std::string& dat) {
        write(name + ".dat", dat);
        return write(name + ".cfg", comtrade::format_cfg(c));
    }
};

} // namespace comtradetest
