// Akima resampling of record samples (800 per second) into a channel store
// (2800 per second): piecewise cubic Hermite interpolation whose point
// slopes weight the neighbouring secant slopes by the differences of their
// neighbours. Each block of n record samples is interpolated from its own
// samples only; consecutive blocks share their boundary sample.
#pragma once

class oXMS;

// Record sample interval h and store sample interval T, seconds.
constexpr double kRecordInterval = 0.00125;
constexpr double kStoreInterval = 1.0 / 2800.0;

// y holds n (3 to 8) record values of record samples (n - 1)k ... (n - 1)k +
// n - 1 of one channel. Writes to `store` every store sample whose time lies
// in the block's n - 1 intervals, from the write position pos on, and
// advances pos past them. A write position before the block prints "Count
// Error..." and leaves the rest of the block unwritten.
void Akima(double* y, oXMS* store, unsigned long k, unsigned long& pos, int n);

// Point slopes t[0..n-1] of the block y[0..n-1] (seconds as the time unit).
void akima_slopes(const double* y, int n, double* t);
