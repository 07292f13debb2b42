#include "advsim/modes.h"
#include "wholetest/startup/kr_mode.h"
#include "wholetest/startup/placeholder_screen.h"

void advxr() {
    kr_mode();
    placeholder_screen("高级仿真(ＸＲ)");
}

void advzf() {
    kr_mode();
    placeholder_screen("高级仿真(ＺΦ)");
}
