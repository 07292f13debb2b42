// Console-style text on the graphics screen: formatted output at the
// current position on a light grey background, and a numeric line input
// read key by key at the current position. The waveform viewer asks its
// time window with them; any screen may use them.
#pragma once

// Formats into a 152-byte buffer and, when the text is not empty, fills
// light grey behind it and draws it at the current position in the current
// colour (the position advances). Returns the formatted length.
int gprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Draws the one character c as gprintf does; returns c.
int gputch(int c);
// Reads a key without echo and draws it; returns its character.
int ggetche();
// Reads a numeric line (digits, ".", "-", "+") at the current position
// into buf (at least 152 bytes) with a "_" cursor: Backspace steps back,
// Enter ends it; a key that does not fit rings the bell. Returns buf, or
// null when not even one character fits before the viewport's right edge.
char* ggets(char* buf);
// A line read with ggets, then converted with sscanf; the number of fields
// converted (0 when no line could be read).
int gscanf(const char* format, ...) __attribute__((format(scanf, 1, 2)));
// gscanf at (x, y).
int gscanfxy(int x, int y, const char* format, ...) __attribute__((format(scanf, 3, 4)));

// The bell character on the console (standard output).
void ring_bell();
