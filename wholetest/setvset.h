// The settings entry dialog: the operator types the fourteen relay settings
// when they could not be read from the relay over the serial line. It edits
// an array of fourteen doubles in place and draws over the screen below it.
#pragma once
#include "toolkit/objects.h"

// Left edge of the dialog's row names and right edge of its fields.
extern short TLEFT;
extern short iright;

class setvset : public uxapp {
public:
    double* values;  // the 14 values edited (not owned)
    double low, high;

    setvset(double* values, double low, double high);

    void Init() override;
    // Enter on "返 回" copies the fields into the array and closes the
    // dialog; every other command goes back to the loop.
    int Deal() override;
    void Show();
};

// Runs the dialog over values[0..13] with the fields held to low..high; the
// array changes only when the user confirms with "返 回" (Esc leaves it).
// The dialog's area is painted light grey afterwards.
void dodot(double* values, double low, double high);
