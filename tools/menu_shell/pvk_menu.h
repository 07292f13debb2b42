// The menu shell's screen: the seven modes of the four programs.
#pragma once
#include <string>
#include <vector>

struct pvk_mode {
    const char* program; // file name next to the shell
    const char* letter;  // mode letter, null for programs without one
};

// The modes in menu order: wholetest x, z, a; advsim x, z; replay; sliptest.
extern const pvk_mode pvk_modes[7];

// Arguments of a mode's program: the program path, the mode letter when it
// has one, and "1" so that the program starts the shell again at its end.
std::vector<std::string> pvk_arguments(int mode, const std::string& path);

// Runs the menu screen. available(program) tells whether the chosen
// program can be started; when it cannot, an error box is shown and the
// menu stays. Returns the chosen mode (0..6) or -1 when the user left
// (Esc, k, the exit button or the system box).
int pvk_menu(bool (*available)(const char* program));
