// Mixed GB2312/ASCII text output from the 16x16 font file "hzk16".
#pragma once

// Handle of the open font file (-1 when not open).
extern int _hzk16;

// Opens name from the current directory, then along PATH, read-only. On
// failure prints "\nError on open file \"name\"" and returns -1.
int openhzk(const char* name);
void closehzk(int handle);
int getbit(unsigned char byte, int n);
// Returns 1 when drawn, -1 when the font seek failed, -2 on a short read.
int puthz16(int hzk, int x, int y, int gap, int colour, const char* text);
