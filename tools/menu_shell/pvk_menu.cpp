// The menu shell's screen, built from the screen toolkit like the programs'
// own screens.
#include "tools/menu_shell/pvk_menu.h"

#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "toolkit/objects.h"
#include "toolkit/query.h"
#include "toolkit/uxhz.h"

// The index in this table is the mode number pvk_menu returns, and mode button i reports code i +
// 1.
const pvk_mode pvk_modes[7] = {
    {"wholetest", "x"}, {"wholetest", "z"}, {"wholetest", "a"}, {"advsim", "x"},
    {"advsim", "z"},    {"replay", nullptr}, {"sliptest", nullptr},
};

// The mode must be 0..6 and is not checked. For example, mode 0 gives {path, "x", "1"}, while mode
// 5 has no letter and gives {path, "1"}.
std::vector<std::string> pvk_arguments(int mode, const std::string& path) {
    std::vector<std::string> args{path};
    if (pvk_modes[mode].letter) args.emplace_back(pvk_modes[mode].letter);
    args.emplace_back("1");
    return args;
}

namespace {

constexpr int kModes = 7;
constexpr int kGroups = 4;

struct ModeButton {
    int l, t, r, b;
    const char* caption;
    const char* note;
};

class pvkapp : public uxapp {
public:
    // The sizes match Init: inters[0] is the exit button, inters[1..7] are the mode buttons and
    // stobjs[0..3] are the group captions.
    explicit pvkapp(bool (*available)(const char*))
        : uxapp(1 + kModes, kGroups, "[pvk]"), available_(available) {}
    ~pvkapp() override { delete mb_; }

    void Init() override;
    int Deal() override;
    void Show();
    int chosen() const { return chosen_; }

private:
    // If this is null, Deal accepts every mode without checking.
    bool (*available_)(const char*);
    msgbar* mb_ = nullptr;
    int chosen_ = -1;
};

void pvkapp::Init() {
    frm = new frame(0, 0, 639, 446, GB("继电保护微机测试系统"));
    mb_ = new msgbar(0, 449, 639, 479, 2);
    inters[0] = new button(5, 454, 90, 476, GB("退  出"), UX_END, BLUE);
    inters[0]->Setmsg(GB("←单击此按钮或按ESC键退出系统！"));
    const ModeButton modes[kModes] = {
        {290, 110, 380, 134, "XR", "手动整组试验，阻抗为电抗和电阻"},
        {400, 110, 490, 134, "ZΦ", "手动整组试验，阻抗为幅值和角度"},
        {510, 110, 600, 134, "自动", "自动检验三段相间距离保护"},
        {290, 170, 380, 194, "XR", "高级仿真，含负荷电流，XR方式"},
        {400, 170, 490, 194, "ZΦ", "高级仿真，含负荷电流，ZΦ方式"},
        {290, 230, 490, 254, "录波重放", "读入录波文件，经测试仪重放"},
        {290, 290, 490, 314, "频率滑差", "频率继电器的滑差试验"},
    };
    for (int i = 0; i < kModes; ++i) {
        const ModeButton& m = modes[i];
        inters[1 + i] = new button(m.l, m.t, m.r, m.b, GB(m.caption), 1 + i, BLUE);
        inters[1 + i]->Setmsg(GB(m.note));
    }
    const char* groups[kGroups] = {"整组试验：", "高级仿真：", "故障再现：", "滑差试验："};
    for (int g = 0; g < kGroups; ++g)
        stobjs[g] = new uxsttxt(130, 114 + 60 * g, 280, 132 + 60 * g, GB(groups[g]), WHITE, LIGHTGRAY, 1);
    // Focus starts on the first mode button rather than on the exit button at index 0.
    curobj = 1;
}

void pvkapp::Show() {
    Hide_mouse();
    setbkcolor(BLACK);
    frm->Show();
    mb_->Show();
    puthz16(_hzk16, 130, 370, 1, BLUE, GB("选择试验方式后回车或单击，F1 帮助，ESC 退出。"));
    uxapp::Show();
    Show_mouse();
}

int pvkapp::Deal() {
    // Codes outside 1..7, including UX_END from the exit button, are passed back unchanged.
    int code = Dealclk();
    if (code < 1 || code > kModes) return code;
    const char* program = pvk_modes[code - 1].program;
    // A missing program shows the error box and returns 0, so the menu stays open and chosen_
    // keeps its previous value.
    if (available_ && !available_(program)) {
        _msg(GB("错误"), GB("找不到该试验程序，请检查安装！"), GB("(Y)确定"), GB("(N)返回"));
        return 0;
    }
    // For example, code 3 becomes mode 2, which is wholetest "a".
    chosen_ = code - 1;
    return UX_END;
}

} // namespace

// Init must run before Show, because Show draws the frm and mb_ that Init creates. The result is
// -1 unless Deal accepted a mode.
int pvk_menu(bool (*available)(const char* program)) {
    pvkapp app(available);
    app.Init();
    app.Show();
    app.Run();
    return app.chosen();
}
