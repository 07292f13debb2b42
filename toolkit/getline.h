// One-line text entry dialog and the file-name dialogs built on it.
#pragma once
#include <cstdio>
#include <memory>
#include "platform/whole_file.h"
#include "toolkit/objects.h"

// The dialog screen: a text field and the buttons "确认" and "取消".
class getlineapp : public uxapp {
public:
    short x, y;          // top-left corner of the dialog
    char prompt[20];     // frame title
    char result[30];     // confirmed text, empty when cancelled

    getlineapp(int x, int y, const char* prompt);
    ~getlineapp() override = default;

    void Init() override;
    int Deal() override;
    void Show();
};

// Asks for a line at (x, y). 1 with the text in out (30 bytes), or 0 when
// nothing was entered or the dialog was cancelled (out unchanged). save != 0
// restores the covered area (x, y)-(x+330, y+125).
int getline(int x, int y, const char* prompt, char* out, int save);

// Asks for a file name ("请输入文件名：") at (x, y) as getline does, restoring
// the covered area: 1 with the name in out (30 bytes), or 0.
int getfilename(int x, int y, char* out);

// Asks for a file name and opens it for reading ("rb" / text). Null when
// nothing was entered, or after the error box when it cannot be opened.
std::FILE* GetFile(int x, int y, int binary);
// As GetFile, creating or emptying the file for reading and writing.
std::FILE* PutFile(int x, int y, int binary);

// As PutFile for a file the user keeps: the name is asked the same way, and
// the file is a whole file (temporary beside the target, put in place by
// CommitWholeFile). Null when nothing was entered, or after the same error
// box when the file cannot be created there.
std::unique_ptr<platform::WholeFile> PutWholeFile(int x, int y, int binary);
// Puts the written file in place; when that fails (full disk, ...) the
// target keeps its previous content, the error box says the file was not
// saved, and the result is false.
bool CommitWholeFile(platform::WholeFile& f);
