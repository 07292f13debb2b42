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
# zzt.dat: one line per phase (first trip, reclose, second trip), then the
# sample interval; 0 means no operation.
tr -d '\r' < zzt.dat | awk 'NR <= 3 {
        split("A B C", ph, " ");
        printf "phase %s: trip %s, reclose %s, second trip %s\n", ph[NR],
               ($1 > 0 ? $1 " s" : "none"), ($2 > 0 ? $2 " s" : "none"), ($3 > 0 ? $3 " s" : "none") }'
echo "Waveforms: m.dat, times: zzt.dat in $(pwd)."
