// Question dialogs: a window with a question and two buttons.
#pragma once
#include "toolkit/objects.h"

// The question window (100,100)-(400,250) with a yes and a no button.
class querywin : public mouse {
public:
    frame* frm;
    button* yes;
    button* no;
    short focus_index; // 0 = yes, 1 = no
    short kind;        // question kind of _quitmsg, -1 for _msg

    // A window with the given captions and button notes.
    querywin(const char* title, const char* yes_caption, const char* no_caption, const char* yes_note,
             const char* no_note);
    ~querywin();
    querywin(const querywin&) = delete;
    querywin& operator=(const querywin&) = delete;

    void Show(const char* question);
    // Polls until answered: 0 = yes, 1 = no, -1 = Esc or system box.
    int Run();

private:
    int poll();
    button* at(int i) { return i == 0 ? yes : no; }
    void set_focus(int i);
};

// Yes/no question over the current screen; the covered area is restored.
// 0 = yes, 1 = no, -1 = Esc or system box. Ends the program with code 255
// when the area cannot be saved.
int _msg(const char* title, const char* question, const char* yes, const char* no);

// A failure told to the user: the box "错误" with the text on up to two
// lines and the buttons "(Y)是的" and "(N)取消"; the covered area is
// restored. The answer as _msg gives it (callers usually ignore it).
int error_box(const char* text);

// One of the fixed questions (kind 0 quit, 1 serial read retry, 2 file open
// error); the screen is not restored (the callers redraw). -1 for a kind
// that does not exist.
int _quitmsg(const char* title, int kind);
