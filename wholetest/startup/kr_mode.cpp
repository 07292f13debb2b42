/*
 * Sets kr_in from "kr_mode.in". When the file is missing it is created with the default; when it
 * can be neither read nor created, the program exits.
 */
#include "wholetest/startup/kr_mode.h"

#include <cstdio>

#include "link/link_state.h"
#include "platform/dos.h"
#include "platform/whole_file.h"

// Uses the default failure text.
void kr_mode() { kr_mode("cannot opne directary file\n"); }

void kr_mode(const char* failure_text) {
    std::FILE* f = nullptr;
    switch (platform::open_or_create_config("kr_mode.in", "kr_in=1\n", &f)) {
    case platform::ConfigFile::Existing: {
        int v = 0;
        // A first line that does not begin with "kr_in=" leaves kr_in as it was.
        if (std::fscanf(f, "kr_in=%d\n", &v) == 1) kr_in = static_cast<short>(v);
        std::fclose(f);
        return;
    }
    case platform::ConfigFile::Created:
        // The new file already holds "kr_in=1\n", so memory and file agree.
        kr_in = 1;
        return;
    case platform::ConfigFile::Failed:
        break;
    }
    // Reached only on Failed; exits with status 1.
    std::fputs(failure_text, stdout);
    std::fflush(stdout);
    platform::fatal_exit(1);
}
