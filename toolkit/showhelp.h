// The full-screen help window that F1 opens.
#pragma once
#include <string>
#include <vector>
#include "toolkit/objects.h"

// Screen lines of a help text: each line (CR LF or LF ended) shown as it
// stands, cut into pieces of at most 62 bytes (one byte less where the 62nd
// would split a two-byte character); an empty line is one empty screen line.
std::vector<std::string> help_screen_lines(const std::string& text);

// Bytes per screen line of the help window.
constexpr int HELP_LINE_BYTES = 62;

class helpwin : public mouse {
public:
    frame* frm;
    button* btn[3];    // 0 return, 1 scroll up, 2 scroll down
    short focus_index;
    short first;       // first line shown (0 and 1 both start at the top)
    char* name;        // help text file, null = none

    explicit helpwin(const char* name);
    ~helpwin();
    helpwin(const helpwin&) = delete;
    helpwin& operator=(const helpwin&) = delete;

    void Init();
    void Show();
    void HlpTxt();
    // Polls until closed: 0 by the return button or Y, 1 by N, -1 by Esc or
    // the system box.
    int Run();

private:
    int poll();
    void set_focus(int i);
    // The action of Enter on button i; true when the window closes.
    bool press(int i);
};

// Opens the help window on the help text file name (null = empty window)
// and returns when it is closed. The caller restores the screen.
void showhelp(const char* name);
