// The waveform viewer: the six output waveforms and the three trip-contact
// traces of the last manual run, from "m.dat" and "zzt.dat", on a full
// screen plot with paging, a chosen time window, amplitude zoom and page
// length, until Esc. The caller redraws its screen afterwards.
//
// Time on the plot: internal time counts from the first line of "m.dat"
// (line n at n × tstep); the user sees it less 0.04 s, the two pre-fault
// cycles before the fault, so 0 is the fault's inception. Event times and
// typed times have 0.04 added.
#pragma once
#include <cstdio>

#include "viewer/grf_files.h"

namespace grf {

// The viewer's state, kept between calls only for the page length.
inline float trip[9];        // event times + 0.04; phase k at 3k..3k+2
inline bool operated[9];     // the event happened (its time in zzt.dat was not 0)
inline float tstep;          // seconds between samples
inline short tcount;         // samples counted or read in this pass
inline float tmax;           // samples × tstep
inline float t[400];         // times of the buffered samples (0: page start, 1..200: block)
inline float ua[400], ub[400], uc[400], ia[400], ib[400], ic[400];
inline float maxub, minub, maxib, minib;  // extremes of the voltages and currents
inline float maxu, maxi;                  // full scale of the traces now
inline float maxu_buf, maxi_buf;          // full scale at 1× zoom
inline float tbegin, tend;   // the page's window (internal time)
inline float timd;           // end of the last page shown by paging
inline float tset = 0.2f;    // page length, s
inline short flag;           // 0 until the first page key after a full view or a window
inline std::FILE* fp;        // "m.dat" ("zzt.dat" is read whole at the start)

// Opens "zzt.dat" and "m.dat" and makes the first pass over the record
// (its span and extremes). False after a message when either file is
// missing or malformed.
bool open_record();
// The whole record from its start.
void full_view();
// Draws the page tbegin..tend from the current place in "m.dat".
void graph_display();
void close_record();

} // namespace grf

// Shows the viewer; returns on Esc, or after a message when a waveform
// file is missing or malformed.
void drawgrf();
