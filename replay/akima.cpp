#include "replay/akima.h"

#include <cmath>
#include <cstdio>

#include "replay/xmslib.h"

namespace {

// Sample times are compared as whole numbers in units of 1/5600 s: record
// sample r lies at 7r, store sample p at 2p. An interval's half-open range
// [7r, 7r + 7) then decides exactly which store samples it owns.
constexpr unsigned long kRecordUnits = 7;
constexpr unsigned long kStoreUnits = 2;
constexpr double kUnit = 1.0 / 5600.0;
constexpr int kMaxPoints = 8;

// Weighted slope of a point from the secant slopes around it: a = m[i-2],
// b = m[i-1], c = m[i], d = m[i+1].
double point_slope(double a, double b, double c, double d) {
    const double w1 = std::fabs(d - c), w2 = std::fabs(b - a);
    if (w1 == 0.0 && w2 == 0.0) return (b + c) / 2.0;
    return (w1 * b + w2 * c) / (w1 + w2);
}

} // namespace

void akima_slopes(const double* y, int n, double* t) {
    // Secant slopes with two extrapolated on each side: m[j + 2] is m[j].
    double m[kMaxPoints + 3];
    for (int j = 0; j < n - 1; ++j) m[j + 2] = (y[j + 1] - y[j]) / kRecordInterval;
    m[1] = 2.0 * m[2] - m[3];
    m[0] = 2.0 * m[1] - m[2];
    m[n + 1] = 2.0 * m[n] - m[n - 1];
    m[n + 2] = 2.0 * m[n + 1] - m[n];
    t[0] = m[2] == m[3] ? m[2] : point_slope(m[0], m[1], m[2], m[3]);
    for (int i = 1; i < n; ++i) t[i] = point_slope(m[i], m[i + 1], m[i + 2], m[i + 3]);
}

void Akima(double* y, oXMS* store, unsigned long k, unsigned long& pos, int n) {
    if (n < 3 || n > kMaxPoints) return;
    double t[kMaxPoints];
    akima_slopes(y, n, t);
    const double h = kRecordInterval;
    for (int i = 1; i < n; ++i) {
        const double m = (y[i] - y[i - 1]) / h;
        const double c2 = (3.0 * m - 2.0 * t[i - 1] - t[i]) / h;
        const double c3 = (t[i - 1] + t[i] - 2.0 * m) / (h * h);
        const unsigned long r = (n - 1) * k + i - 1;  // record sample opening the interval
        const unsigned long lo = kRecordUnits * r, hi = lo + kRecordUnits;
        const unsigned long last = hi / kStoreUnits;  // last store sample to consider
        while (pos <= last) {
            const unsigned long at = kStoreUnits * pos;
            if (at >= hi) break;
            if (at < lo) {
                std::printf("Count Error...");
                std::fflush(stdout);
                return;
            }
            const double s = static_cast<double>(at - lo) * kUnit;
            store->WRDbl(pos, y[i - 1] + s * (t[i - 1] + s * (c2 + s * c3)));
            ++pos;
        }
    }
}
