/*
 * Shared start-up and close-down around one mode screen, followed by a jump to the menu shell.
 * Graphics, the font and the optional link buffers are opened before dispatch and closed after it
 * in reverse order. The test set is released before the shell starts.
 */
#include "wholetest/startup/entry.h"

#include <cstdio>

#include "link/portgene.h"
#include "platform/dos.h"
#include "platform/graphics/graphics.h"
#include "toolkit/mouse.h"
#include "toolkit/uxhz.h"
#include "wholetest/startup/boot_pc.h"
#include "wholetest/startup/kr_mode.h"

const char* const menu_shell_name = "_pvk.exe";

int run_entry(const EntryRules& rules, int argc, char** argv, void (*dispatch)(char mode)) {
    // Returns before anything is opened, so there is nothing to close.
    if (argc < rules.min_args) return 0;
    if (!boot_pc()) return 2;
    if (rules.full_scale_volts > 0.0 && rules.full_scale_amps > 0.0)
        set_test_set_full_scale(rules.full_scale_volts, rules.full_scale_amps);

    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    if (rules.blue_screen) {
        setbkcolor(BLUE);
        cleardevice();
    }
    _hzk16 = openhzk("hzk16");
    if (rules.link_buffers) InitAll();
    mouse m;
    if (rules.mouse_reset_at_start) m.Reset_mouse();
    if (rules.kr_mode_at_start) kr_mode(rules.kr_mode_failure);

    // With no argv[1], the dispatcher receives '\0'.
    dispatch(argc >= 2 ? argv[1][0] : '\0');

    if (rules.link_buffers) DeleAll();
    closehzk(_hzk16);
    _hzk16 = -1;
    closegraph();
    if (rules.mouse_reset_at_end) m.Reset_mouse();
    // The test set is idle now; release it (an open capture is completed).
    release_pc_devices();

    // With the default of 3, the shell starts only when a second argument follows the mode letter.
    if (argc < rules.shell_min_args) return 0;
    platform::exec_overlay(menu_shell_name);
    // Reached only when exec_overlay returns, meaning the shell did not start.
    std::perror("exec error");
    if (rules.mouse_reset_after_failed_exec) m.Reset_mouse();
    return 0;
}
