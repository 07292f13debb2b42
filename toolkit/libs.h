// Drawing helpers: bevels, panels, number texts, text on a cleared background.
#pragma once

void m_line(int x, int y, int len, int n, int side);
void drawbox(int x1, int y1, int x2, int y2, int width, int sunken);
void shadow(int x1, int y1, int x2, int y2, int d, int sunken);
// New buffer of len + 1 bytes; the caller owns it (delete[]).
char* vtos(double v, int len);
char* vtos(double v, int len, int n);
int gprintf(int x, int y, const char* format, ...);
// Draws text at (x, y) in the current colour on a light grey background
// (x, y)-(x + its width, y + 5/4 of the font height); the fill settings are
// kept. Returns its length; an empty text draws nothing.
int text_on_grey(int x, int y, const char* text);
int altkey();
