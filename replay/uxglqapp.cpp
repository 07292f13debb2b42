#include "replay/modes.h"
#include "wholetest/startup/placeholder_screen.h"

void glq() { placeholder_screen("故障再现"); }
