#!/usr/bin/env bash
# The main job without a display: a scripted whole-group test against the
# simulated test set and relay, with its results printed.
set -euo pipefail
build=${1:-build}
cd "$build/run"
export FAULTLINE_DISPLAY=headless FAULTLINE_CLOCK=virtual

echo "Faultline: no display, running a whole-group test against the simulated relay."
echo
echo "Test: manual XR, single-phase-to-ground K1 on phase B, 5 A, X = 2 ohm, R = 1 ohm,"
echo "      Kr = Kx = 0.67, transient fault, relay settings from relay.ini or the defaults."
echo
../bin/faultline-run mode=xr fsort=3 fphas=2 ii1=5 x1=2 r1=1 x0=0.67 r0=0.67 bityj=0 prefault=1
echo
echo "Times are in seconds from the fault (trip A B C / reclose / second trip A B C)."
echo "Waveforms: m.dat, times: zzt.dat in $(pwd)."
