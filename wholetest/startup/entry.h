// The entry sequence the four programs share. Each program's main differs
// only in the rules below and in the screen its mode letter starts.
#pragma once

struct EntryRules {
    // Return at once, opening nothing, when the argument count is below this
    // (wholetest and advsim need a mode letter).
    int min_args = 0;
    // Blue background and a cleared screen right after the graphics open.
    bool blue_screen = false;
    // InitAll at the start and DeleAll at the end (the link buffers of the
    // replay and slip programs).
    bool link_buffers = false;
    bool mouse_reset_at_start = true;
    // kr_mode from the entry (replay, sliptest), with its failure text.
    bool kr_mode_at_start = false;
    const char* kr_mode_failure = "cannot opne directary file\n";
    // Mouse reset after the graphics close, before the menu shell decision.
    bool mouse_reset_at_end = false;
    // The menu shell is started when the argument count is at least this.
    int shell_min_args = 3;
    // Mouse reset once more after a failed start of the menu shell.
    bool mouse_reset_after_failed_exec = false;
    // Peak volts and amperes of the DA code's full scale that the program's
    // output uses; the simulated test set converts with them. 0 keeps the
    // test set's own (those of the whole-group tests).
    double full_scale_volts = 0.0;
    double full_scale_amps = 0.0;
};

// Runs one program: start-up, the mode screen chosen by `dispatch` (called
// with the first character of argv[1], or 0 when there is none), close-down
// and the menu shell. Returns main's status.
int run_entry(const EntryRules& rules, int argc, char** argv, void (*dispatch)(char mode));

// The name of the menu shell started in the program's place.
extern const char* const menu_shell_name;
