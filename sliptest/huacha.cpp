#include "sliptest/huacha.h"
#include "wholetest/startup/placeholder_screen.h"

void huacha() { placeholder_screen("滑差试验"); }
