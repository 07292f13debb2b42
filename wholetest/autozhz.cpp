#include "wholetest/modes.h"
#include "wholetest/startup/placeholder_screen.h"

void zhzauto() { placeholder_screen("整组试验(自动)"); }
