// The output of a slip test as its COMTRADE capture holds it (ASCII form):
// the time and UA code of each row, whether a trip contact was closed, and
// the rising zero crossings of UA.
#pragma once
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace sliptest {

// The rows of an ASCII COMTRADE record: time (s) and the UA code, and
// whether any trip contact was closed.
struct CaptureRow {
    double t;
    int ua;
    bool trip;
};

inline std::vector<CaptureRow> read_capture(const std::string& dat)
{
    std::vector<CaptureRow> rows;
    std::ifstream in(dat);
    std::string line;
    while (std::getline(in, line)) {
        long n = 0, us = 0;
        int w[6] = {}, d[4] = {};
        if (std::sscanf(line.c_str(), "%ld,%ld,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &n, &us, &w[0], &w[1], &w[2], &w[3],
                        &w[4], &w[5], &d[0], &d[1], &d[2], &d[3]) != 12)
            continue;
        rows.push_back({us * 1e-6, w[0], d[0] != 0 || d[1] != 0 || d[2] != 0});
    }
    return rows;
}

// Times of the rising zero crossings of UA, interpolated between samples.
inline std::vector<double> rising_crossings(const std::vector<CaptureRow>& rows)
{
    std::vector<double> c;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const double a = rows[i - 1].ua, b = rows[i].ua;
        if (a < 0 && b >= 0) c.push_back(rows[i - 1].t + (rows[i].t - rows[i - 1].t) * (-a) / (b - a));
    }
    return c;
}

} // namespace sliptest
