// Line-input dialog (getline on getlineapp) and GetFile / PutFile.
#include "toolkit/getline.h"

#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "toolkit/libs.h"
#include "toolkit/query.h"

namespace {
// Command codes that the two buttons pass back through Dealclk. Deal tells them apart from every
// other code by these values alone.
constexpr int kConfirm = 111, kCancel = 1002;
} // namespace

// The screen gets three interactive controls, no statics and no help name. The caller's prompt is
// copied into the 20-byte field, with that size as the bound.
getlineapp::getlineapp(int x_, int y_, const char* p)
    : uxapp(3, 0, nullptr), x(static_cast<short>(x_)), y(static_cast<short>(y_)) {
    platform::gb2312_copy(prompt, sizeof prompt, p);
    result[0] = 0;
}

void getlineapp::Init() {
    // The frame is 320 by 115 from (x, y), but Show clears a black area reaching 10 pixels further
    // right and down. getline saves up to x + 330, y + 125 to cover both.
    frm = new frame(x, y, x + 320, y + 115, prompt);
    // The field's 30-byte limit matches result and the 30 bytes that getline copies out.
    inters[0] = new uxtxt(x + 30, y + 40, x + 280, y + 60, YELLOW, "", 30);
    inters[0]->Setmsg(GB("请输入，ＥＳＣ键退出本次输入对话！"));
    inters[1] = new button(x + 30, y + 75, x + 130, y + 100, GB("确认"), kConfirm, BLUE);
    inters[1]->Setmsg(GB("确认输入的字符串正确!"));
    inters[2] = new button(x + 180, y + 75, x + 280, y + 100, GB("取消"), kCancel, BLUE);
    inters[2]->Setmsg(GB("退出本次输入对话！"));
    // Focus starts on the text field at index 0.
    curobj = 0;
    result[0] = 0;
}

void getlineapp::Show() {
    Hide_mouse();
    setfillstyle(SOLID_FILL, BLACK);
    bar(x + 10, y + 10, x + 330, y + 125);
    frm->Show();
    drawbox(x + 25, y + 35, x + 285, y + 65, 2, 1);
    uxapp::Show();
    Show_mouse();
}

int getlineapp::Deal() {
    // While inbat is 1, Dealclk is skipped and 1 passes through unchanged. Negative codes, UX_END
    // included, go straight back to the loop.
    int code = inbat == 1 ? 1 : Dealclk();
    if (code < 0) return code;
    if (code == kConfirm) {
        Hide_mouse();
        // The text must be taken out of the field here, because the field is destroyed with the
        // app when getline's block ends.
        platform::gb2312_copy(result, sizeof result, static_cast<uxtxt*>(inters[0])->GetString());
        return UX_END;
    }
    if (code == kCancel) {
        Hide_mouse();
        // An empty result is what getline reads as nothing entered, so cancelling and confirming
        // an empty field end the same way.
        result[0] = 0;
        return UX_END;
    }
    return code;
}

int getline(int x, int y, const char* prompt, char* out, int save) {
    const int x2 = x + 330, y2 = y + 125;
    void* saved = nullptr;
    if (save) {
        unsigned size = imagesize(x, y, x2, y2);
        saved = ux_alloc(size);
        // The halt does not return, so saved is never null past this point when save is set.
        if (!saved) ux_halt_no_memory("Malloc Memory Error,in GetLine!Halt...", size);
    }
    mouse m;
    // The reset also sets Havemouse; without a driver, every later mouse call here does nothing.
    m.Reset_mouse();
    m.Hide_mouse();
    // The area is captured after hiding the cursor, so the cursor is not part of the image put
    // back later.
    if (save) getimage(x, y, x2, y2, saved);
    int got;
    {
        // The block ends the app's life, freeing its controls, before the covered area is
        // restored.
        getlineapp app(x, y, prompt);
        app.Init();
        app.Show();
        app.Run();
        got = app.result[0] != 0;
        // All 30 bytes are copied, so out must hold at least 30.
        if (got) std::memcpy(out, app.result, sizeof app.result);
    }
    if (save) {
        m.Hide_mouse();
        putimage(x, y, saved, COPY_PUT);
        std::free(saved);
        m.Show_mouse();
    }
    return got;
}

int getfilename(int x, int y, char* out) { return getline(x, y, GB("请输入文件名："), out, 1); }

namespace {
void refuse_name() { error_box(GB("请检查输入文件名是否合法！")); }

std::FILE* ask_and_open(int x, int y, int binary, const char* binary_mode, const char* text_mode) {
    // 30 bytes, the size getfilename writes.
    char name[30];
    if (!getfilename(x, y, name)) return nullptr;
    std::FILE* f = platform::dos_fopen(name, binary ? binary_mode : text_mode);
    // The error box appears only when a name was given and opening failed; a cancelled dialog
    // returns null silently.
    if (!f) refuse_name();
    return f;
}
} // namespace

std::FILE* GetFile(int x, int y, int binary) { return ask_and_open(x, y, binary, "rb", "r"); }

std::FILE* PutFile(int x, int y, int binary) { return ask_and_open(x, y, binary, "w+b", "w+"); }

std::unique_ptr<platform::WholeFile> PutWholeFile(int x, int y, int binary) {
    char name[30];
    if (!getfilename(x, y, name)) return nullptr;
    // Opened without the read access PutFile has. The boolean test of the object reports whether
    // creation succeeded.
    auto f = std::make_unique<platform::WholeFile>(name, binary ? "wb" : "w");
    if (!*f) {
        refuse_name();
        return nullptr;
    }
    return f;
}

bool CommitWholeFile(platform::WholeFile& f) {
    // The error box appears only when commit reports failure.
    if (f.commit()) return true;
    error_box(GB("文件写入失败，未能保存！"));
    return false;
}
