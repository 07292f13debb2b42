// Question dialogs (_msg, _quitmsg) on the window class querywin.
#include "toolkit/query.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "toolkit/dialog_keys.h"
#include "toolkit/uxhz.h"

namespace {
using namespace bios_key;
// Covered area saved by _msg (the window and its shadow).
constexpr int kSaveL = 100, kSaveT = 100, kSaveR = 410, kSaveB = 260;

// Holds the texts of one fixed question: the two button captions, the note each button shows and
// the question line.
struct QuitKind {
    const char* yes;
    const char* yes_note;
    const char* no;
    const char* no_note;
    const char* question;
};

const QuitKind* quit_kind(int kind) {
    static const QuitKind kinds[] = {
        {GB("(Y)确认退出"), GB("回车确认或单击此按钮将退出系统!"), GB("(N)继续工作"),
         GB("回车确认或单击此按钮继续工作..."), GB("真的确认退出吗？")},
        {GB("(Y)重 试"), GB("回车确认或单击此按钮将重复前一步!"), GB("(N)继 续"),
         GB("回车确认或单击此按钮继续工作..."), GB("读串口定值失败，是否重读？")},
        {GB("(Y)重 输"), GB("回车确认或单击此按钮重输文件名!"), GB("(N)取 消"),
         GB("回车确认或单击此按钮取消..."), GB("打开文件错误，请检查输入文件名！")},
    };
    // Only kinds 0, 1 and 2 exist. Any other value gives null, and _quitmsg turns that into -1
    // without opening a window.
    return kind >= 0 && kind < 3 ? &kinds[kind] : nullptr;
}
} // namespace

// Returns the free physical memory in bytes as available pages times page size, for example 1000
// pages of 4096 bytes give 4096000. It returns 0 when either sysconf query fails or reports
// nothing.
static long ux_free_memory() {
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? pages * size : 0;
}

[[noreturn]] void ux_halt_no_memory(const char* message, unsigned need) {
    // Prints the message, then a bell, the free bytes and the bytes that were needed. It then
    // waits for any key with bioskey(0) and ends the program with code 255, so callers never
    // continue past it.
    std::printf("%s\n\a%ld But Need:%u\n", message, ux_free_memory(), need);
    std::fflush(stdout);
    bioskey(0);
    platform::fatal_exit(255);
}

// The buttons sit side by side on the row 210 to 230 inside the frame (100,100)-(400,250). Focus
// starts on yes, and kind stays -1 unless _quitmsg sets it.
querywin::querywin(const char* title, const char* yes_caption, const char* no_caption, const char* yes_note,
                   const char* no_note)
    : frm(new frame(100, 100, 400, 250, title)), yes(new button(120, 210, 240, 230, yes_caption, -1, BLUE)),
      no(new button(260, 210, 380, 230, no_caption, -1, BLUE)), focus_index(0), kind(-1) {
    yes->Setmsg(yes_note);
    no->Setmsg(no_note);
}

querywin::~querywin() {
    // Deletes the parts in the reverse of their construction order.
    delete no;
    delete yes;
    delete frm;
}

void querywin::Show(const char* question) {
    Hide_mouse();
    setbkcolor(BLACK);
    setfillstyle(SOLID_FILL, BLACK);
    // This black area lies 10 pixels right of and below the frame. The frame is drawn over it, so
    // only a shadow strip stays visible, which is why _msg saves up to x 410 and y 260.
    bar(110, 110, 410, 260);
    frm->Show();
    yes->Show();
    no->Show();
    // The focus mark is drawn after both buttons so that their drawing does not paint over it.
    at(focus_index)->ChgFocus();
    puthz16(_hzk16, 120, 160, 1, BLUE, question);
    Show_mouse();
}

void querywin::set_focus(int i) {
    if (i == focus_index) return;
    // ChgFocus toggles the mark, so it is called only when the button's state differs from the one
    // wanted. Without these checks a second call would take the mark off again.
    if (at(focus_index)->focus) at(focus_index)->ChgFocus();
    focus_index = static_cast<short>(i);
    if (!at(i)->focus) at(i)->ChgFocus();
}

int querywin::Run() {
    Reset_mouse();
    Show_mouse();
    int answer = poll();
    // Every answer path has hidden the cursor; the caller gets it shown.
    Show_mouse();
    return answer;
}

int querywin::poll() {
    for (;;) {
        // Keys are handled before clicks. The cursor is hidden while a key is handled, and any key
        // that gives no answer shows it again before polling goes on.
        if (bioskey(1)) {
            Hide_mouse();
            const key k = split(bioskey(0));
            const int ascii = k.ascii;
            if (ascii == kEsc) return -1;
            if (back_key(k) || ascii == kTab) {
                // A back key and Tab both toggle the focus between the two buttons (0 becomes 1, 1
                // becomes 0).
                set_focus(1 - focus_index);
            } else if (ascii == kEnter) {
                // Enter answers with whichever button has the focus.
                return focus_index;
            } else if (const int answer = yes_no_answer(ascii); answer >= 0) {
                set_focus(answer);
                delay(50);
                return answer;
            }
            Show_mouse();
            continue;
        }
        int x = -1, y = -1;
        if (Left_Clicked(x, y)) {
            // A click on the frame's system box answers -1, the same as Esc.
            if (frm->in_sysbox(x, y)) return -1;
            for (int i = 0; i < 2; ++i) {
                // Only buttons in the UX_ACTIVE state take clicks. A click elsewhere just shows
                // the cursor again.
                if (at(i)->obj_state == UX_ACTIVE && at(i)->isin(x, y)) {
                    set_focus(i);
                    return i;
                }
            }
            Show_mouse();
            continue;
        }
        idle(platform::IdleReason::InputWait);
    }
}

namespace {

// Asks over the current screen and restores what the window covered. The
// second line (may be null) goes under the question.
int ask_restoring(const char* title, const char* question, const char* second, const char* yes, const char* no) {
    // The saved rectangle covers the window plus its shadow strip, so the restore leaves no trace
    // of either.
    unsigned size = imagesize(kSaveL, kSaveT, kSaveR, kSaveB);
    void* saved = ux_alloc(size);
    // A failed allocation halts the program, so past this line saved is never null.
    if (!saved) ux_halt_no_memory("Malloc Memory Error,in _msg!Halt...", size);
    mouse m;
    m.Hide_mouse();
    // The cursor is hidden during getimage so that it is not captured into the saved image.
    getimage(kSaveL, kSaveT, kSaveR, kSaveB, saved);
    m.Show_mouse();
    int answer;
    {
        // The window lives in this block, so it is destroyed before the saved area is put back.
        querywin w(title, yes, no, GB("回车或单击此按钮确认!"), GB("回车确认或单击此按钮取消..."));
        w.Show(question);
        if (second) {
            m.Hide_mouse();
            // The second line is drawn 22 pixels below the question line at y 160.
            puthz16(_hzk16, 120, 182, 1, BLUE, second);
            m.Show_mouse();
        }
        answer = w.Run();
    }
    m.Hide_mouse();
    putimage(kSaveL, kSaveT, saved, COPY_PUT);
    std::free(saved);
    m.Show_mouse();
    return answer;
}

// Bytes of text that fit in `width` pixels as puthz16 draws it with gap 1,
// cut between characters.
std::size_t fit_width(const std::string& text, int width) {
    std::size_t n = 0;
    int x = 0;
    while (n < text.size()) {
        const std::size_t bytes = platform::gb2312_char_bytes(text.data(), text.size(), n);
        // A two-byte character takes 17 pixels (16 plus gap 1), any other byte 9. With a width of
        // 272, sixteen two-byte characters end at pixel 271 and fit, while the seventeenth would
        // end at 287. The cut is then 32 bytes.
        const int w = bytes == 2 ? 17 : 9;
        // The test uses the right edge of the character's glyph, not the gap after it.
        if (x + w - 1 > width) break;
        x += w;
        n += bytes;
    }
    // Inside a word of ASCII text the cut moves back to the space before it.
    if (n < text.size() && text[n] != ' ') {
        const std::size_t space = text.rfind(' ', n - 1);
        // The cut moves back only to a space in the second half of the fitted bytes. This keeps a
        // line from being shortened by more than about half.
        if (space != std::string::npos && space > n / 2) return space + 1;
    }
    return n;
}

} // namespace

int _msg(const char* title, const char* question, const char* yes, const char* no) {
    return ask_restoring(title, question, nullptr, yes, no);
}

int error_box(const char* text) {
    // The question line runs from x 120 to the frame's inner bevel.
    constexpr int kLine = 272;
    // A null text is treated as empty.
    const std::string all = text ? text : "";
    const std::size_t first = fit_width(all, kLine);
    const std::string line1 = all.substr(0, first);
    std::string line2 = all.substr(first);
    // The rest is trimmed to one more line, so any text beyond two lines is dropped.
    line2 = line2.substr(0, fit_width(line2, kLine));
    // An empty second line is passed as null, so no second line is drawn.
    return ask_restoring(GB("错误"), line1.c_str(), line2.empty() ? nullptr : line2.c_str(), GB("(Y)是的"),
                         GB("(N)取消"));
}

int _quitmsg(const char* title, int kind) {
    const QuitKind* k = quit_kind(kind);
    if (!k) return -1;
    // Unlike _msg, nothing is saved first, so the window stays on the screen after the answer.
    querywin w(title, k->yes, k->no, k->yes_note, k->no_note);
    w.kind = static_cast<short>(kind);
    w.Show(k->question);
    return w.Run();
}
