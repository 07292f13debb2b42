#include "wholetest/modes.h"
#include "wholetest/startup/kr_mode.h"
#include "wholetest/startup/placeholder_screen.h"

// The manual forms read the contact-input mode each time they are built.
void zhzxr() {
    kr_mode();
    placeholder_screen("整组试验(ＸＲ)");
}

void zhzzf() {
    kr_mode();
    placeholder_screen("整组试验(ＺΦ)");
}
