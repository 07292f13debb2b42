#!/usr/bin/env bash
# The main job without a display: the manual XR form of wholetest driven by
# an input script against the simulated test set and relay — a K1 fault is
# entered, played, its result panel shown and its waveforms opened in the
# viewer. Screenshots of the form, the result panel and the viewer, the
# result file and a COMTRADE capture of what the test set output are left
# in build/demo, and the relay's reaction is printed.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
demo=$build/demo
rm -rf "$demo"
mkdir -p "$demo"
# What the program expects beside it; the relay's settings when given.
cp "$build/run/hzk16" "$build/run/help.ini" "$build/run"/*.hlp "$demo"/
[ -f "$build/run/relay.ini" ] && cp "$build/run/relay.ini" "$demo"/
cd "$demo"

# The form's rows: fault type (y 70), phase (92), current (112), X (134),
# R (155), nature (195), Kr (240), Kx (262), start button (375). A click on
# a list opens it, a second click picks the item under the pointer.
cat > demo.script <<'EOF'
click 200 70
click 200 128
click 200 92
click 200 120
click 250 112
text 5
key Enter
click 250 134
text 2
key Enter
click 250 155
text 0.5
key Enter
click 240 195
click 250 240
text 0.67
key Enter
click 250 262
text 0.67
key Enter
shot form.png
click 230 375
# one second of pre-fault output, then the fault; the run takes 10 s
wait 1
key Space
wait 11
shot result.png
key Space
# show the waveforms
key y
wait 0.1
shot viewer.png
key Esc
# keep the result file
key y
key Enter
text result.txt
key Enter
key Tab
key Enter
key Esc
EOF

echo "Faultline: no display, so the manual XR whole-group test runs by a script"
echo "against the simulated test set and relay."
echo
echo "Test: single-phase-to-ground K1 on phase B, 5 A, X = 2 ohm, R = 0.5 ohm,"
echo "      Kr = Kx = 0.67, permanent fault; relay settings from relay.ini or the defaults."
echo
if ! FAULTLINE_DISPLAY=headless FAULTLINE_CLOCK=virtual FAULTLINE_SCRIPT=demo.script \
     FAULTLINE_CAPTURE=capture "$build/run/wholetest" x >wholetest.out 2>wholetest.err; then
    echo "The test did not run to its end:" >&2
    cat wholetest.out wholetest.err >&2
    exit 1
fi
# zzt.dat: one line per phase (first trip, reclose, second trip), then the
# sample interval; 0 means no operation.
tr -d '\r' < zzt.dat | awk 'NR <= 3 {
        split("A B C", ph, " ");
        printf "phase %s: trip %s, reclose %s, second trip %s\n", ph[NR],
               ($1 > 0 ? $1 " s" : "none"), ($2 > 0 ? $2 " s" : "none"), ($3 > 0 ? $3 " s" : "none") }'
echo
echo "In $demo:"
row() { printf '  %-36s %s\n' "$1" "$2"; }
row "form.png, result.png, viewer.png" "the form, the result panel, the waveform viewer"
row "result.txt" "the result file of the test"
row "m.dat, zzt.dat" "the waveforms and contact times the viewer reads"
for f in capture_*.cfg; do
    [ -e "$f" ] && row "${f%.cfg}.cfg, ${f%.cfg}.dat" "COMTRADE record of what the test set output"
done
