#!/usr/bin/python3
"""Cross-checks the replay's Akima resampling against SciPy.

Usage: akima_scipy_check.py DATA

DATA holds little-endian doubles: the record's 3361 x 12 values (frame 3360
being the last block's extrapolated frame) followed by the 11760 x 12 store
values the replay computed. Each block of four frames (3k ... 3k + 3) is
interpolated with scipy.interpolate.Akima1DInterpolator on its own and
evaluated at the store instants n / 2800 s in the block's three intervals.
Prints the largest difference; exit status 0 when it is below the tolerance.
"""
import sys

import numpy as np
from scipy.interpolate import Akima1DInterpolator

FRAMES, CHANNELS, STORE = 3361, 12, 11760
H = 0.00125
TOLERANCE = 1e-9  # volts or amperes


def main(path):
    data = np.fromfile(path, dtype="<f8")
    record = data[: FRAMES * CHANNELS].reshape(FRAMES, CHANNELS)
    store = data[FRAMES * CHANNELS:].reshape(STORE, CHANNELS)
    worst = 0.0
    for k in range(1120):
        x = np.arange(4) * H
        f = Akima1DInterpolator(x, record[3 * k: 3 * k + 4])
        # Store samples whose time lies in [3k h, (3k + 3) h): 2n in [21k, 21k + 21).
        first = (21 * k + 1) // 2
        last = min((21 * k + 20) // 2, STORE - 1)
        n = np.arange(first, last + 1)
        expected = f(n / 2800.0 - 3 * k * H)
        worst = max(worst, float(np.max(np.abs(expected - store[first: last + 1]))))
    print("largest difference to SciPy: %.3g" % worst)
    return 0 if worst < TOLERANCE else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
