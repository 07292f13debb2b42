// The menu shell "_pvk.exe": lists the modes of the four programs and
// starts the chosen one in its place. The programs live in the shell's own
// directory; each is started with its mode letter and a second argument so
// that it starts the shell again when it ends.
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/dos.h"
#include "platform/graphics/graphics.h"
#include "toolkit/mouse.h"
#include "toolkit/uxhz.h"
#include "tools/menu_shell/pvk_menu.h"
#include "wholetest/startup/boot_pc.h"

namespace {

std::string own_directory() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string program_path(const char* program) { return own_directory() + "/" + program; }

bool available(const char* program) { return access(program_path(program).c_str(), X_OK) == 0; }

// Replaces the shell by the program (the input script goes on there);
// returns only on failure.
void start(int mode) { platform::exec_overlay(pvk_arguments(mode, program_path(pvk_modes[mode].program))); }

} // namespace

int main() {
    if (!boot_pc()) return 2;
    int driver = DETECT, gmode = 0;
    initgraph(&driver, &gmode, "");
    _hzk16 = openhzk("hzk16");
    mouse m;
    m.Reset_mouse();

    int chosen = pvk_menu(available);

    closehzk(_hzk16);
    _hzk16 = -1;
    closegraph();
    if (chosen < 0) return 0;
    start(chosen);
    std::perror("exec error");
    return 1;
}
