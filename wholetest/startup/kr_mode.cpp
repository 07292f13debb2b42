#include "wholetest/startup/kr_mode.h"

#include <cstdio>

#include "link/link_state.h"
#include "platform/dos.h"

void kr_mode() { kr_mode("cannot opne directary file\n"); }

void kr_mode(const char* failure_text) {
    if (std::FILE* f = platform::dos_fopen("kr_mode.in", "r")) {
        int v = 0;
        // A first line that does not begin with "kr_in=" leaves kr_in as it was.
        if (std::fscanf(f, "kr_in=%d\n", &v) == 1) kr_in = static_cast<short>(v);
        std::fclose(f);
        return;
    }
    if (std::FILE* f = platform::dos_fopen("kr_mode.in", "a")) {
        kr_in = 1;
        std::fprintf(f, "kr_in=%d\n", 1);
        std::fclose(f);
        return;
    }
    std::fputs(failure_text, stdout);
    std::fflush(stdout);
    platform::fatal_exit(1);
}
