// Help window: shows a help text file 62 bytes per screen line and scrolls
// it with two buttons.
#include "toolkit/showhelp.h"

#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "platform/whole_file.h"
#include "toolkit/dialog_keys.h"
#include "toolkit/libs.h"
#include "toolkit/uxhz.h"

namespace {
using namespace bios_key;
// These are the ids given to the three buttons.
constexpr int kReturn = -101, kScrollUp = 101, kScrollDown = 102;
// Screen lines after the first one shown.
constexpr int kPage = 16;

// Help texts are a few pages; a larger file is not one.
constexpr std::size_t kMaxHelpTextBytes = 1024 * 1024;

// The help text, or nothing when there is none (no name, a missing file,
// a directory or device named in "help.ini", a file beyond the bound).
std::string read_file(const char* name) {
    std::string text;
    // Any read status other than Ok gives empty text, and so a window with no lines.
    if (name && platform::read_bounded_file(name, kMaxHelpTextBytes, text) == platform::ReadStatus::Ok) return text;
    return {};
}
} // namespace

// Walks the text one newline-ended line at a time; a last line without a newline is still taken. A
// trailing newline adds no empty line, so "a\n" gives one line and "a\n\n" gives "a" and an empty
// line.
std::vector<std::string> help_screen_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        std::size_t stop = end;
        // A CR before the LF is dropped so that it is never drawn.
        if (stop > pos && text[stop - 1] == '\r') --stop;
        if (stop == pos) {
            lines.emplace_back();
        } else {
            for (std::size_t p = pos; p < stop;) {
                // A nonempty line is cut into pieces of at most 62 bytes, as gb2312_fit allows. A
                // 130-byte ASCII line, for example, gives pieces of 62, 62 and 6 bytes.
                std::size_t n = platform::gb2312_fit(text.data() + p, stop - p, HELP_LINE_BYTES);
                lines.push_back(text.substr(p, n));
                p += n;
            }
        }
        pos = next;
    }
    return lines;
}

// The window keeps its own copy of the name. A null name leaves name null, which read_file turns
// into empty text.
helpwin::helpwin(const char* n) : frm(nullptr), btn{}, focus_index(0), first(0), name(nullptr) {
    if (n) {
        name = new char[std::strlen(n) + 1];
        std::strcpy(name, n);
    }
}

helpwin::~helpwin() {
    // The buttons start null from btn{}, so destroying a window whose Init never ran deletes only
    // null pointers.
    for (button* b : btn) delete b;
    delete frm;
    delete[] name;
}

void helpwin::Init() {
    // The two scroll buttons have captions given as zero-ended byte arrays.
    static const char up[] = {static_cast<char>(0xAC), static_cast<char>(0xF2), 0};
    static const char down[] = {static_cast<char>(0xAC), static_cast<char>(0xF3), 0};
    // Init must run before Show, HlpTxt or Run, because they use frm and btn without checks.
    frm = new frame(0, 0, 639, 449, GB("帮助窗口"));
    btn[0] = new button(5, 454, 90, 476, GB("返回(ESC)"), kReturn, BLUE);
    btn[0]->Setmsg(GB("←欢迎使用,单击此按钮返回！"));
    btn[1] = new button(582, 55, 596, 75, up, kScrollUp, BLUE);
    btn[2] = new button(582, 396, 596, 416, down, kScrollDown, BLUE);
    focus_index = 0;
}

void helpwin::Show() {
    Hide_mouse();
    frm->Show();
    drawbox(40, 50, 600, 420, 2, 1);
    drawbox(580, 52, 598, 418, 1, 0);
    for (button* b : btn) b->Show();
    btn[focus_index]->ChgFocus();
    HlpTxt();
    Show_mouse();
}

void helpwin::HlpTxt() {
    Hide_mouse();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(50, 60, 578, 410);
    // The file is read and split again on each redraw, so every scroll step reads it anew.
    std::vector<std::string> lines = help_screen_lines(read_file(name));
    // Lines are counted from 1; first 0 and 1 both start with line 1.
    int from = first < 1 ? 1 : first;
    int r = 1;
    for (int i = from; i <= first + kPage && i <= static_cast<int>(lines.size()); ++i, ++r)
        if (!lines[i - 1].empty()) puthz16(_hzk16, 50, 50 + 20 * r, 1, WHITE, lines[i - 1].c_str());
    Show_mouse();
}

void helpwin::set_focus(int i) {
    if (i == focus_index) return;
    if (btn[focus_index]->focus) btn[focus_index]->ChgFocus();
    focus_index = static_cast<short>(i);
    if (!btn[i]->focus) btn[i]->ChgFocus();
}

bool helpwin::press(int i) {
    if (i == 0) return true;
    if (i == 1) {
        // Scrolling up stops at 0. Scrolling down has no upper bound, so once first passes the
        // last line the text area stays blank.
        if (first > 0) --first;
    } else {
        ++first;
    }
    HlpTxt();
    return false;
}

int helpwin::Run() {
    Show_mouse();
    int answer = poll();
    // Every answer path has hidden the cursor; the caller gets it shown.
    Show_mouse();
    return answer;
}

int helpwin::poll() {
    for (;;) {
        if (bioskey(1)) {
            Hide_mouse();
            const key k = split(bioskey(0));
            const int ascii = k.ascii;
            if (ascii == kEsc) return -1;
            if (back_key(k)) {
                // Moves the focus backwards around the three buttons: 0 to 2, 1 to 0, 2 to 1.
                set_focus((focus_index + 2) % 3);
            } else if (ascii == kTab) {
                set_focus((focus_index + 1) % 3);
            } else if (ascii == kEnter) {
                // Enter on the return button closes the window with 0. On a scroll button it
                // scrolls and keeps polling.
                if (press(focus_index)) return 0;
            } else if (const int answer = yes_no_answer(ascii); answer >= 0) {
                // The focus moves to button 0 or 1, whichever index the answer gives, and is shown
                // briefly before the window closes.
                set_focus(answer);
                delay(50);
                return answer;
            }
            Show_mouse();
            continue;
        }
        int x = -1, y = -1;
        if (Left_Clicked(x, y)) {
            if (frm->in_sysbox(x, y)) return -1;
            for (int i = 0; i < 3; ++i) {
                if (btn[i]->obj_state != UX_ACTIVE || !btn[i]->isin(x, y)) continue;
                set_focus(i);
                // A click acts like Enter on the clicked button after a short delay. Only the
                // first button hit is taken.
                delay(50);
                if (press(i)) return 0;
                break;
            }
            Show_mouse();
            continue;
        }
        idle(platform::IdleReason::InputWait);
    }
}

void showhelp(const char* name) {
    // Init, Show and Run must come in this order, and the answer of Run is dropped.
    helpwin w(name);
    w.Init();
    w.Show();
    w.Run();
}
