// The contact-input mode file "kr_mode.in" ("kr_in=%d\n").
#pragma once

// Reads "kr_mode.in" into kr_in, or creates it whole with kr_in = 1 when it
// is missing or empty. When the file can be neither read nor created (a
// directory or device of that name, a directory that takes no file) prints
// "cannot opne directary file\n" on standard output and ends the program
// with status 1.
void kr_mode();
// The same with the failure text given (the slip test spells it differently).
void kr_mode(const char* failure_text);
