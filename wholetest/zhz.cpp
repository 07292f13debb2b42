/*
 * Each entry runs the manual form of one application class.
 */
#include "wholetest/modes.h"
#include "wholetest/zhz_form.h"

void zhzxr() { run_manual_form<zhzappxr>(); }

void zhzzf() { run_manual_form<zhzappzf>(); }
